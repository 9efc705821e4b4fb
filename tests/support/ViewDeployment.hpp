#pragma once
// A temporary application folder for runs of the whole view pipeline on real
// module files: the shared code file, the event bus, the asset loader, the
// view service, the device data service, the parser and mobile layout
// utilities and the layouts file. The test adds its sub-application's files
// and writes the module lists. The folder goes with the object.
//
// Needs DORVEL_APP_DIR and DORVEL_SOURCE_DIR defined for the test target.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A module list file: entries of {name, id, load stage ("" for none), on demand}.
inline std::string moduleList(const char* root, const char* tag, const std::vector<std::vector<std::string>>& entries) {
    std::string xml = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<") + root + ">\n";
    for (const auto& e : entries) {
        xml += std::string("<") + tag + "><name>" + e[0] + "</name><id>" + e[1] + "</id>";
        if (!e[2].empty()) xml += "<loadStage>" + e[2] + "</loadStage>";
        xml += "<onDemand>" + e[3] + "</onDemand></" + tag + ">\n";
    }
    return xml + "</" + root + ">\n";
}

class ViewDeployment {
public:
    // prefix names the temporary folder ("<prefix>-XXXXXX").
    explicit ViewDeployment(const std::string& prefix) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        folder_ = pattern;
        const fs::path app(DORVEL_APP_DIR);
        fs::create_directory_symlink(app / "lib", folder_ / "lib");
        for (const char* file : {"core/MasterSourceProvider.so", "services/EventDispatcherService.so",
                                 "services/AssetLoaderService.so", "services/ViewService.so",
                                 "services/DeviceDataService.so", "utilities/ParserUtility.so",
                                 "utilities/MobileLayoutUtility.so"}) {
            copy(app / file, file);
        }
        copy(fs::path(DORVEL_SOURCE_DIR) / "deploy/services/assets/layouts.xml", "services/assets/layouts.xml");
    }
    ~ViewDeployment() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    ViewDeployment(const ViewDeployment&) = delete;
    ViewDeployment& operator=(const ViewDeployment&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    void copy(const std::filesystem::path& from, const std::string& to) {
        std::filesystem::create_directories((folder_ / to).parent_path());
        std::filesystem::copy_file(from, folder_ / to, std::filesystem::copy_options::overwrite_existing);
    }
    void write(const std::string& to, const std::string& text) { writeFile(folder_ / to, text); }

    // The module lists of both builds: the framework modules above, then the
    // test's own utilities ({name, id, "", on demand}) and services ({name,
    // id, load stage, on demand}).
    void writeModuleLists(const std::vector<std::vector<std::string>>& extraUtilities = {},
                          const std::vector<std::vector<std::string>>& extraServices = {}) {
        std::vector<std::vector<std::string>> serviceEntries = {{"EventDispatcherService", "102", "1", "false"},
                                                                {"AssetLoaderService", "104", "1", "false"},
                                                                {"ViewService", "125", "1", "false"},
                                                                {"DeviceDataService", "137", "2", "false"}};
        serviceEntries.insert(serviceEntries.end(), extraServices.begin(), extraServices.end());
        const std::string services = moduleList("services", "service", serviceEntries);
        std::vector<std::vector<std::string>> utilities = {{"ParserUtility", "1005", "", "true"},
                                                           {"MobileLayoutUtility", "1012", "", "true"}};
        utilities.insert(utilities.end(), extraUtilities.begin(), extraUtilities.end());
        const std::string utilityText = moduleList("utilities", "utility", utilities);
        for (const char* build : {"web", "mobile"}) {
            write(std::string("services/services_") + build + ".xml", services);
            write(std::string("utilities/utilities_") + build + ".xml", utilityText);
        }
    }

private:
    std::filesystem::path folder_;
};

}  // namespace testsupport
