/*
 * Checks, without loading it, that a file is a shared object for this process's kind of machine
 * and that it is all there. The tests build on each other: file type and size, then the ELF
 * header, then the program header table, then the bytes each segment claims. Offsets are compared
 * with the real file size before they are relied on, and the first failed test returns its reason.
 */
#include "runtime/modules/ElfCheck.hpp"

#include <elf.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <system_error>

namespace rt {

namespace {

// The ELF class and data encoding of this process.
constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kData = ELFDATA2LSB;
#else
constexpr unsigned char kData = ELFDATA2MSB;
#endif

bool readAt(std::ifstream& in, std::uint64_t offset, void* into, std::size_t size) {
    // An earlier short read leaves the stream in a failed state, in which seeking would not work.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(static_cast<char*>(into), static_cast<std::streamsize>(size));
    return in.gcount() == static_cast<std::streamsize>(size);
}

// [offset, offset + size) within a file of fileSize bytes, without overflow.
bool within(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize) {
    // Testing the offset first keeps the subtraction from wrapping. With offset 90, size 20 and a
    // 100-byte file, 20 exceeds the 10 bytes left.
    return offset <= fileSize && size <= fileSize - offset;
}

} // namespace

Result<void, Error> checkElfFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return Error{"it is not a regular file"};
    const std::uint64_t size = std::filesystem::file_size(file, ec);
    if (ec) return Error{"its size cannot be read"};
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{"it cannot be read"};

    ElfW(Ehdr) header{};
    if (size == 0) return Error{"it is empty"};
    // A short file is read as far as it goes, so a small text file is reported as not ELF rather
    // than as cut short.
    const std::size_t head = size < sizeof header ? std::size_t(size) : sizeof header;
    if (!readAt(in, 0, &header, head)) return Error{"it cannot be read"};
    if (head < SELFMAG || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return Error{"it is not an ELF file"};
    if (head < sizeof header)
        return Error{"it is cut short: " + std::to_string(size) + " bytes, less than an ELF header"};
    if (header.e_ident[EI_CLASS] != kClass || header.e_ident[EI_DATA] != kData)
        return Error{"it is an ELF file for another kind of machine"};
    if (header.e_type != ET_DYN) return Error{"it is not a shared object"};
    // Equal entry sizes let the loop below read each entry straight into a Phdr.
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0)
        return Error{"its program headers are damaged"};
    const std::uint64_t tableSize = std::uint64_t(header.e_phnum) * header.e_phentsize;
    if (!within(header.e_phoff, tableSize, size))
        return Error{"it is cut short: its program headers end past its " + std::to_string(size) + " bytes"};

    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment{};
        if (!readAt(in, header.e_phoff + std::uint64_t(i) * header.e_phentsize, &segment, sizeof segment))
            return Error{"its program headers cannot be read"};
        // Such a segment takes no bytes from the file, so its offset is not checked.
        if (segment.p_filesz == 0) continue;
        if (!within(segment.p_offset, segment.p_filesz, size)) {
            return Error{"it is cut short: a segment ends at byte " +
                         std::to_string(segment.p_offset + segment.p_filesz) + " of a file of " +
                         std::to_string(size) + " bytes"};
        }
    }
    return {};
}

} // namespace rt
