// The collection, record and pool bases of the model service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "services/modelService/abstract/AbstractCollection.hpp"
#include "services/modelService/abstract/ModelWithId.hpp"

using services::modelService::abstract::AbstractCollection;
using services::modelService::abstract::ModelWithId;
using services::modelService::pool::SimplePool;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A record with one field of its own beside the two ids.
class Pet : public ModelWithId {
public:
    std::string name = "";
    // The base resets only the two ids. Without clearing the name here, a record taken from the
    // pool would still carry the name of its earlier use.
    void resetToInitialValues() override {
        ModelWithId::resetToInitialValues();
        name = "";
    }
};

class Pets : public AbstractCollection {
public:
    // The record type must be set before the first record is asked for. A pool without one hands
    // out null, and add() below would dereference it.
    Pets() { setItemClass<Pet>(); }
    using AbstractCollection::addItem;
    using AbstractCollection::getNewItemInstance;
    using AbstractCollection::getNotTypedItemAt;
    using AbstractCollection::getNotTypedItemByIndex;
    using AbstractCollection::returnInstanceToPool;
    std::shared_ptr<Pet> getItemById(int id) const { return typedItemById<Pet>(id); }
    std::shared_ptr<Pet> getItemAt(int position) const { return typedItemAt<Pet>(position); }

    // The id is a double so that tests can pass NaN or fractions as a server might send them. It
    // is set before addItem so that the collection can map the record under it.
    std::shared_ptr<Pet> add(double id, std::string name = "") {
        auto pet = std::dynamic_pointer_cast<Pet>(getNewItemInstance());
        pet->setId(id);
        pet->name = std::move(name);
        addItem(pet);
        return pet;
    }
};

std::vector<int> idsOf(const AbstractCollection::RecordList& list) {
    std::vector<int> out;
    // An empty position is shown as -999, an id no test here uses, instead of being dereferenced.
    for (const auto& r : list) out.push_back(r ? *r->recordId() : -999);
    return out;
}

}  // namespace

TEST(ModelWithIdTest, IdsReadAsIntegers) {
    Pet pet;
    EXPECT_EQ(pet.id(), -1);
    EXPECT_EQ(pet.getId(), -1);
    EXPECT_FALSE(pet.hasStaticId());
    struct Case {
        double held;
        // Fractions are cut towards zero, so 12.9 reads 12 and -3.7 reads -3. NaN reads 0, and
        // 4294967297, which is 2^32 + 1, wraps round to 1 instead of being clamped.
        int read;
    } cases[] = {{std::numeric_limits<double>::quiet_NaN(), 0}, {12.9, 12}, {-3.7, -3}, {4294967297.0, 1}, {7, 7}};
    for (const auto& c : cases) {
        pet.setId(c.held);
        pet.setStaticId(c.held);
        EXPECT_EQ(pet.id(), c.read) << c.held;
        EXPECT_EQ(pet.staticId(), c.read) << c.held;
        EXPECT_TRUE(pet.hasStaticId());
    }
}

TEST(SimplePoolTest, HandsOutLastReturnedThenNew) {
    SimplePool pool;
    EXPECT_EQ(pool.getNewItemInstance(), nullptr);  // no record type yet
    pool.setItemClass<Pet>();
    auto a = pool.getNewItemInstance(), b = pool.getNewItemInstance();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    pool.returnInstanceToPool(a);
    pool.returnInstanceToPool(a);  // the same instance twice is kept once
    pool.returnInstanceToPool(nullptr);
    EXPECT_EQ(pool.freeCount(), 1u);
    pool.returnInstancesToPool({b});
    // The instance a went in before b, so b comes out first.
    EXPECT_EQ(pool.getNewItemInstance(), b);
    EXPECT_EQ(pool.getNewItemInstance(), a);
    // The pool is empty by now. Had the double return of a been kept twice, this call would hand
    // out a again and two users would share one record.
    auto fresh = pool.getNewItemInstance();
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b);
}

TEST(AbstractCollectionTest, PagedReadsAndPositions) {
    Pets pets;
    EXPECT_THAT(pets.getItems(), IsEmpty());
    EXPECT_TRUE(pets.isEmpty());
    EXPECT_EQ(pets.getNotTypedItemAt(0), nullptr);
    for (int i = 1; i <= 7; ++i) pets.add(i * 10);
    // The first argument is the starting position and the second the most records to return. From
    // position 5 only 60 and 70 are left, so the page is shorter than 10.
    EXPECT_THAT(idsOf(pets.getItems(5, 10)), ElementsAre(60, 70));
    EXPECT_THAT(idsOf(pets.getItems()), ElementsAre(10, 20, 30, 40, 50, 60, 70));
    // A start equal to the size is just past the last record and gives an empty page, not an
    // error.
    EXPECT_THAT(pets.getItems(7, 10), IsEmpty());
    EXPECT_EQ(pets.getNotTypedItemAt(-1), nullptr);
    EXPECT_EQ(pets.getNotTypedItemAt(pets.size()), nullptr);
    EXPECT_EQ(pets.getItemAt(6)->id(), 70);
    // The map is read by id, not by position.
    EXPECT_EQ(pets.getNotTypedItemByIndex(2), nullptr);
    EXPECT_EQ(pets.getItemById(20)->id(), 20);
    EXPECT_TRUE(pets.contains(30));
    EXPECT_FALSE(pets.contains(3));
    // The result follows the order of the requested ids. The unknown 99 is left out without a gap,
    // and 30 appears twice because it was asked for twice.
    EXPECT_THAT(idsOf(pets.getItemsByIds({30, 99, 10, 30})), ElementsAre(30, 10, 30));
    EXPECT_EQ(pets.toArray().size(), 7u);
}

TEST(AbstractCollectionTest, SameIdTwiceKeepsBothPositionsAndMapsTheLast) {
    Pets pets;
    pets.add(5, "first");
    pets.add(5, "second");
    // Both records keep their positions, but id 5 leads only to the later one. The first can then
    // be reached by position alone.
    EXPECT_EQ(pets.size(), 2);
    EXPECT_EQ(pets.getItemById(5)->name, "second");
    // A missing server id reads 0 and is mapped under 0.
    pets.add(std::numeric_limits<double>::quiet_NaN(), "no id");
    EXPECT_EQ(pets.getItemById(0)->name, "no id");
}

TEST(AbstractCollectionTest, ClearToPoolHandsRecordsOutAgainResetNewestFirst) {
    Pets pets;
    auto a = pets.add(1, "A"), b = pets.add(2, "B"), c = pets.add(3, "C");
    c->setStaticId(44);
    pets.addItem(nullptr);  // an empty position is skipped by the clear
    pets.clear(true);
    EXPECT_TRUE(pets.isEmpty());
    EXPECT_FALSE(pets.contains(1));
    // Four positions were cleared, one of them empty, so three records reach the pool. They go in
    // as a, b, c and therefore come out as c, b, a.
    EXPECT_EQ(pets.pool().freeCount(), 3u);

    auto first = std::dynamic_pointer_cast<Pet>(pets.getNewItemInstance());
    EXPECT_EQ(first, c);
    // A handed-out record keeps nothing of its earlier content.
    EXPECT_EQ(first->id(), -1);
    EXPECT_FALSE(first->hasStaticId());
    EXPECT_EQ(first->name, "");
    EXPECT_EQ(pets.getNewItemInstance(), b);
    EXPECT_EQ(pets.getNewItemInstance(), a);
    auto fresh = pets.getNewItemInstance();
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, nullptr);

    // A plain clear sends nothing to the pool.
    pets.add(9);
    pets.clear();
    // The three pooled records and a fresh one were all taken above, so the pool was already empty
    // when pet 9 was added. A count of 0 shows that clear() without the argument did not return
    // pet 9's record.
    EXPECT_EQ(pets.pool().freeCount(), 0u);
}
