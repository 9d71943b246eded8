/*
 * Tests a reference-counted pointer whose shared record holds the object and a count, and a guard
 * that negates a bool when its scope ends. Tracked logs its name when destroyed, so tests see
 * exactly when the last holder deletes the object. CountOf reads the record's count and answers 0
 * when there is no record. Node chains test assignment from a pointer held inside the object being
 * released, and Base/Derived test deletion through a virtual destructor.
 */
#include "Common/Qxlib/containers/qxguards.h"
#include "Common/Qxlib/containers/qxsmartptr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records the order in which tracked objects die.
struct Tracked {
    // Keeps a reference to the log, so the log must outlive every Tracked.
    Tracked(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    ~Tracked() { log.push_back(name); }
    std::vector<std::string>& log;
    std::string name;
};

using Ptr = SmartPtr<Tracked>;

// An empty pointer has no record, so 0 stands both for an empty pointer and for a zero count.
int CountOf(const Ptr& p) { return p.Record() ? p.Record()->count : 0; }

} // namespace

TEST(SmartPtr, EmptyPointersHaveNoRecord) {
    Ptr a;
    // Construction from nullptr gives no record, and copying or assigning an empty pointer creates
    // none.
    Ptr b(nullptr);
    Ptr c(b);
    Ptr d;
    d = a;
    for (const Ptr* p : {&a, &b, &c, &d}) {
        EXPECT_EQ(p->Record(), nullptr);
        EXPECT_EQ(p->get(), nullptr);
        EXPECT_FALSE(*p);
    }
    Ptr arr[4];
    for (const Ptr& p : arr)
        EXPECT_EQ(p.Record(), nullptr);
}

TEST(SmartPtr, NewPointerOwnsItsObjectWithCountOne) {
    std::vector<std::string> log;
    {
        auto* raw = new Tracked(log, "x");
        Ptr p(raw);
        EXPECT_EQ(p.get(), raw);
        EXPECT_EQ(&*p, raw);
        EXPECT_EQ(p->name, "x");
        EXPECT_EQ(p.Record()->object, raw);
        EXPECT_EQ(CountOf(p), 1);
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, std::vector<std::string>{"x"});
}

TEST(SmartPtr, LastOfThreeCopiesDeletesTheObject) {
    std::vector<std::string> log;
    // The holders live on the heap so each can be destroyed at a chosen point. The count drops 3,
    // 2, 1, and only the last delete logs "x".
    auto* a = new Ptr(new Tracked(log, "x"));
    auto* b = new Ptr(*a);
    auto* c = new Ptr(*b);
    EXPECT_EQ(a->Record(), c->Record());
    EXPECT_EQ(CountOf(*c), 3);
    delete a;
    EXPECT_EQ(CountOf(*c), 2);
    delete b;
    EXPECT_EQ(CountOf(*c), 1);
    EXPECT_TRUE(log.empty());
    delete c;
    EXPECT_EQ(log, std::vector<std::string>{"x"});
}

TEST(SmartPtr, AssigningTheSameRecordChangesNothing) {
    std::vector<std::string> log;
    Ptr a(new Tracked(log, "x"));
    Ptr b(a);
    Ptr& self = a;
    // Self-assignment and assignment between holders of one record must keep the count at 2 and
    // delete nothing.
    a = self;
    a = b;
    b = a;
    EXPECT_EQ(CountOf(a), 2);
    EXPECT_TRUE(log.empty());
}

TEST(SmartPtr, AssignmentReleasesTheOldObjectAndSharesTheNewOne) {
    std::vector<std::string> log;
    Ptr a(new Tracked(log, "x"));
    Ptr b(new Tracked(log, "y"));
    // x had a count of 1, so assigning over a deletes it, and y's count rises to 2.
    a = b;
    EXPECT_EQ(log, std::vector<std::string>{"x"});
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(CountOf(b), 2);

    // Once the temporary is gone, z has a count of 1 and y falls back to 1.
    a = Ptr(new Tracked(log, "z")); // a new object through a temporary
    EXPECT_EQ(a->name, "z");
    EXPECT_EQ(CountOf(a), 1);
    EXPECT_EQ(CountOf(b), 1);

    a = Ptr(); // assigning an empty pointer releases
    EXPECT_EQ(a.Record(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"x", "z"}));
}

TEST(SmartPtr, SharedObjectSurvivesReleaseOfOneHolder) {
    std::vector<std::string> log;
    Ptr a(new Tracked(log, "x"));
    Ptr b(a);
    a = Ptr(new Tracked(log, "y"));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(b->name, "x");
    EXPECT_EQ(CountOf(b), 1);
}

namespace {
// A deleted node's memory is zeroed and kept until the end of the test, so that
// a read after the release finds an empty pointer instead of what happens to
// be left there (memory checkers catch it too).
struct Node {
    explicit Node(int& alive) : alive(alive) { ++alive; }
    ~Node() { --alive; }
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* p, std::size_t size) {
        std::memset(p, 0, size);
        Graveyard().push_back(p);
    }
    static std::vector<void*>& Graveyard() {
        static std::vector<void*> dead;
        return dead;
    }
    int& alive;
    SmartPtr<Node> next;
};

// Frees the kept node memory when the test ends. Declared first, it is destroyed after the test's
// pointers, so their releases happen before the memory is handed back.
struct GraveyardCleaner {
    ~GraveyardCleaner() {
        for (void* p : Node::Graveyard())
            ::operator delete(p);
        Node::Graveyard().clear();
    }
};
} // namespace

// Walking a chain with p = p->next: the right-hand side lives inside the object
// that the assignment releases.
TEST(SmartPtr, AssignFromInsideTheReleasedObject) {
    GraveyardCleaner cleaner;
    int alive = 0;
    SmartPtr<Node> p(new Node(alive));
    p->next = SmartPtr<Node>(new Node(alive));
    p->next->next = SmartPtr<Node>(new Node(alive));
    EXPECT_EQ(alive, 3);
    SmartPtr<Node> second = p->next;
    // The first node's only holder was p, so it dies (alive 2). The second node is now held by
    // both p and second.
    p = p->next;
    EXPECT_EQ(alive, 2);
    EXPECT_EQ(p.get(), second.get());
    EXPECT_EQ(p.Record()->count, 2);
    // Dropping second leaves p as the only holder, so the next step can delete the second node.
    second = SmartPtr<Node>();
    p = p->next;
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(p.Record()->count, 1);
    // The third node's next is empty, so p ends empty and every node is gone.
    p = p->next;
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(p.Record(), nullptr);
}

namespace {
struct Base {
    explicit Base(int& deaths) : deaths(deaths) {}
    virtual ~Base() { ++deaths; }
    int& deaths;
};
struct Derived : Base {
    Derived(int& deaths, int& derivedDeaths) : Base(deaths), derivedDeaths(derivedDeaths) {}
    ~Derived() override { ++derivedDeaths; }
    int& derivedDeaths;
};
} // namespace

TEST(SmartPtr, DeletesThroughTheVirtualDestructor) {
    int deaths = 0, derivedDeaths = 0;
    { SmartPtr<Base> p(new Derived(deaths, derivedDeaths)); }
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(derivedDeaths, 1);
}

TEST(BoolGuard, NegatesTheFlagWhenTheScopeEnds) {
    struct Case {
        bool start, end;
    } cases[] = {{true, false}, {false, true}};
    for (auto c : cases) {
        bool flag = c.start;
        {
            TQXBoolGuard g(flag);
            EXPECT_FALSE(g.Dismissed);
            EXPECT_EQ(flag, c.start) << "the constructor leaves the flag alone";
        }
        EXPECT_EQ(flag, c.end);
    }
}

TEST(BoolGuard, NegatesAlsoWhenTheScopeEndsByAnException) {
    bool busy = true;
    // Stack unwinding runs the guard's destructor, so busy falls back to false.
    EXPECT_THROW(
        {
            TQXBoolGuard g(busy);
            throw std::runtime_error("fail");
        },
        std::runtime_error);
    EXPECT_FALSE(busy);
}

TEST(BoolGuard, DismissedGuardDoesNothing) {
    bool flag = true;
    {
        TQXBoolGuard g(flag);
        // A dismissed guard leaves the flag as it is at scope end.
        g.Dismissed = true;
    }
    EXPECT_TRUE(flag);
}

TEST(BoolGuard, GuardsAnOperationAgainstReEntry) {
    struct Owner {
        bool busy = false;
        std::vector<std::string> calls;
        void Operation(int depth) {
            if (busy) {
                calls.push_back("fallback");
                return;
            }
            // busy is set before the guard exists. The guard flips it back to false on exit, and
            // the nested call sees busy and falls back.
            busy = true;
            TQXBoolGuard guard(busy);
            calls.push_back("work");
            if (depth > 0)
                Operation(depth - 1);
        }
    } owner;
    owner.Operation(1);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"work", "fallback"}));
    EXPECT_FALSE(owner.busy);
    // After the guard has reset busy, a fresh call does the work again.
    owner.Operation(0);
    EXPECT_EQ(owner.calls.back(), "work");
}
