/*
 * Exercises property access by name and the bindings that copy values between a model object and
 * its controls. TQuote plays the model, whose setters announce changes; TEdit plays the control,
 * whose fields change silently unless UserTypes announces the edit. Bind pushes the source value
 * at once, later source changes push to the bound targets, and a Notify on a control carries its
 * value back through the source's setter. The bindings are counted process-wide, so the tests on
 * BindingTest must leave none behind.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/binding.h"

namespace vx {
namespace {

// A model object whose setters announce their changes.
class TQuote : public TBoundObject {
public:
    const std::string& Name() const { return name_; }
    void SetName(const std::string& v) {
        // Counted before the equality test, so that a redundant write is visible even though it
        // changes nothing and announces nothing.
        ++nameWrites;
        if (v == name_) return;
        name_ = v;
        NotifyPropertyChanged("Name");
    }
    int Age() const { return age_; }
    void SetAge(int v) {
        if (v == age_) return;
        age_ = v;
        NotifyPropertyChanged("Age");
    }
    bool Smoker() const { return smoker_; }
    // Unlike SetName and SetAge, this announces even when the value stays the same, as SetAmount
    // does.
    void SetSmoker(bool v) { smoker_ = v; NotifyPropertyChanged("Smoker"); }
    double Amount() const { return amount_; }
    void SetAmount(double v) { amount_ = v; NotifyPropertyChanged("Amount"); }

    // Built once, on first use. The second argument links to the base class's table, which is how
    // a lookup on a TQuote can also find IgnoreNotifications.
    static const TPropertyTable& ClassProperties() {
        static const TPropertyTable t{{Property<&TQuote::Name, &TQuote::SetName>("Name"),
                                       Property<&TQuote::Age, &TQuote::SetAge>("Age"),
                                       Property<&TQuote::Smoker, &TQuote::SetSmoker>("Smoker"),
                                       Property<&TQuote::Amount, &TQuote::SetAmount>("Amount")},
                                      &TBoundObject::ClassProperties()};
        return t;
    }
    int nameWrites = 0;

protected:
    const TPropertyTable& Properties() const override { return ClassProperties(); }

private:
    std::string name_;
    int age_ = 0;
    bool smoker_ = false;
    double amount_ = 0;
};

enum class TAlign { Left, Right };

// A screen control: its properties are plain fields; the user's edits announce themselves.
class TEdit : public TPropertyObject {
public:
    std::string Text;
    int Value = 0;
    std::int64_t Big = 0;
    bool Checked = false;
    double Number = 0;
    TAlign Align = TAlign::Left;
    // Counts calls of SetText only. UserTypes and direct assignments to Text bypass it, so the
    // number tells how often a binding wrote the property.
    std::atomic<int> writes{0};

    // The field must be set first: Notify receives a name but no value, so the new text has to be
    // read from the control. With false, a source that already holds an equal value is not
    // written.
    void UserTypes(const std::string& t) {
        Text = t;
        TBindings::Notify(this, "Text", false);
    }
    void SetText(const std::string& t) { ++writes; Text = t; }
    const std::string& GetText() const { return Text; }

    // Text goes through its accessor pair so that writes are counted; the other properties are
    // read and written as bare fields.
    static const TPropertyTable& ClassProperties() {
        static const TPropertyTable t{
            Property<&TEdit::GetText, &TEdit::SetText>("Text"), Field<&TEdit::Value>("Value"),
            Field<&TEdit::Big>("Big"),         Field<&TEdit::Checked>("Checked"),
            Field<&TEdit::Number>("Number"),   Field<&TEdit::Align>("Align"),
        };
        return t;
    }

protected:
    const TPropertyTable& Properties() const override { return ClassProperties(); }
};

TEST(RTTIHelper, ConversionsByPropertyKind) {
    TEdit e;
    TRTTIHelper::SetObjValueEx("Value", &e, TValue(2.5));
    EXPECT_EQ(e.Value, 2);  // halves to even
    TRTTIHelper::SetObjValueEx("Value", &e, TValue(3.5));
    EXPECT_EQ(e.Value, 4);
    TRTTIHelper::SetObjValueEx("Value", &e, TValue(-2.5));
    EXPECT_EQ(e.Value, -2);
    TRTTIHelper::SetObjValueEx("Value", &e, TValue("17"));
    EXPECT_EQ(e.Value, 17);
    // 1e12 is far above the 32-bit maximum of 2147483647, and must throw instead of being cut down
    // to some other number.
    EXPECT_THROW(TRTTIHelper::SetObjValueEx("Value", &e, TValue(1e12)), EVariantTypeCastError);
    // 5000000000 exceeds 32 bits, so a detour through a 32-bit integer would lose it.
    TRTTIHelper::SetObjValueEx("Big", &e, TValue(5000000000LL));
    EXPECT_EQ(e.Big, 5000000000LL);
    TRTTIHelper::SetObjValueEx("Text", &e, TValue(42));
    EXPECT_EQ(e.Text, "42");
    TRTTIHelper::SetObjValueEx("Number", &e, TValue(7));
    EXPECT_DOUBLE_EQ(e.Number, 7.0);

    // Starts as true because both values below would clear it if they were converted.
    e.Checked = true;
    TRTTIHelper::SetObjValueEx("Checked", &e, TValue(0));  // not a Boolean: unchanged
    TRTTIHelper::SetObjValueEx("Checked", &e, TValue("False"));
    EXPECT_TRUE(e.Checked);
    TRTTIHelper::SetObjValueEx("Checked", &e, TValue(false));
    EXPECT_FALSE(e.Checked);

    TRTTIHelper::SetObjValueEx("Align", &e, TValue(1));  // enumerations are not set
    EXPECT_EQ(e.Align, TAlign::Left);
    // Reading an enumeration does work and gives its ordinal, here 0 for Left.
    EXPECT_EQ(TRTTIHelper::GetObjValueEx("Align", &e).AsInteger(), 0);

    TRTTIHelper::SetObjValueEx("NoSuch", &e, TValue(1));  // nothing, no error
    EXPECT_TRUE(TRTTIHelper::GetObjValueEx("NoSuch", &e).IsEmpty());
    EXPECT_TRUE(TRTTIHelper::GetObjValueEx("text", &e).IsEmpty());  // names are exact
    // A known property with unusable text throws, whereas an unknown name is silently ignored.
    EXPECT_THROW(TRTTIHelper::SetObjValueEx("Value", &e, TValue("abc")), EVariantTypeCastError);
}

TEST(RTTIHelper, InheritedPropertiesAreFound) {
    TQuote q;
    TRTTIHelper::SetObjValueEx("IgnoreNotifications", &q, TValue(true));
    EXPECT_TRUE(q.IgnoreNotifications());
    EXPECT_EQ(q.PropertyKind("Age"), TPropertyKind::Int32);
    EXPECT_EQ(q.PropertyKind("IgnoreNotifications"), TPropertyKind::Boolean);
    EXPECT_EQ(q.PropertyKind("Nope"), TPropertyKind::None);
}

class BindingTest : public ::testing::Test {
protected:
    // Runs after the test body, when its local sources and controls are already destroyed.
    void TearDown() override { EXPECT_EQ(TBindings::Count(), 0) << "a test left bindings behind"; }
};

TEST_F(BindingTest, BindPushesAndChangesPushOnlyWhenDifferent) {
    TQuote q;
    q.SetName("Ann");
    auto e = std::make_shared<TEdit>();
    q.Bind("Name", e, "Text");
    EXPECT_EQ(e->Text, "Ann");
    EXPECT_EQ(e->writes, 1);
    q.Bind("Name", e, "Text");  // the same binding: nothing new
    EXPECT_EQ(e->writes, 1);
    EXPECT_EQ(TBindings::Count(), 1);

    q.SetName("Bob");
    EXPECT_EQ(e->Text, "Bob");
    EXPECT_EQ(e->writes, 2);
    // Assigned past SetText, so the count stays at 2 and a further write could only come from the
    // notification below.
    e->Text = "Bob";
    q.NotifyPropertyChanged("Name");  // equal: not written
    EXPECT_EQ(e->writes, 2);

    q.Bind("Age", e, "Value");
    q.SetAge(33);
    EXPECT_EQ(e->Value, 33);
    q.UnBind("Age", e.get(), "Value");
    q.SetAge(34);
    EXPECT_EQ(e->Value, 33);
    // The Name binding still targets this control, so removing the Age binding must not unregister
    // it.
    EXPECT_TRUE(TBindings::RegisteredForNotification(e.get()));
    q.ClearBindings();
    EXPECT_FALSE(TBindings::RegisteredForNotification(e.get()));
}

TEST_F(BindingTest, TwoSourcesBoundToOneTargetPropertyAreBothKept) {
    TQuote a, b;
    a.SetName("A");
    b.SetName("B");
    auto e = std::make_shared<TEdit>();
    a.Bind("Name", e, "Text");
    b.Bind("Name", e, "Text");  // the same names but another source: a binding of its own
    EXPECT_EQ(TBindings::Count(), 2);
    EXPECT_EQ(e->Text, "B");
    // Only a's own bindings are pushed: the control now shows "A2" while b still holds "B".
    a.SetName("A2");
    EXPECT_EQ(e->Text, "A2");
    e->UserTypes("typed");
    EXPECT_EQ(a.Name(), "typed");
    EXPECT_EQ(b.Name(), "typed");
    a.ClearBindings();
    b.ClearBindings();
}

TEST_F(BindingTest, IgnoreNotificationsStopsPushesWithoutReplay) {
    TQuote q;
    auto e = std::make_shared<TEdit>();
    q.Bind("Name", e, "Text");
    q.SetIgnoreNotifications(true);
    q.SetName("hidden");
    EXPECT_EQ(e->Text, "");
    q.SetIgnoreNotifications(false);
    // Lifting the flag pushes nothing by itself; the target catches up only at the next announced
    // change.
    EXPECT_EQ(e->Text, "");
    q.SetName("shown");
    EXPECT_EQ(e->Text, "shown");
    q.ClearBindings();
}

TEST_F(BindingTest, ControlChangesReachTheSourceAndOtherTargets) {
    TQuote q;
    auto e1 = std::make_shared<TEdit>();
    auto e2 = std::make_shared<TEdit>();
    q.Bind("Name", e1, "Text");
    q.Bind("Name", e2, "Text");
    e1->UserTypes("Cid");
    EXPECT_EQ(q.Name(), "Cid");
    EXPECT_EQ(e2->Text, "Cid");  // through the source's setter

    const int before = q.nameWrites;
    TBindings::Notify(e1.get(), "Text", false);  // equal: the source is not written
    EXPECT_EQ(q.nameWrites, before);
    TBindings::Notify(e1.get(), "Text", true);  // written even though equal
    // SetName returns early on an equal value, but only after counting the call, which is what
    // proves the forced write.
    EXPECT_EQ(q.nameWrites, before + 1);
    q.ClearBindings();
}

TEST_F(BindingTest, FreedTargetIsNeverWrittenAndItsBindingsGo) {
    TQuote q;
    auto e = std::make_shared<TEdit>();
    // Shows that a binding holds no shared ownership: after the reset below nothing else keeps the
    // control alive.
    std::weak_ptr<TEdit> watch = e;
    q.Bind("Name", e, "Text");
    // Kept only as an address to ask about once the control is gone.
    const IPropertyAccess* old = e.get();
    e.reset();  // the screen frees its control without unbinding
    EXPECT_TRUE(watch.expired());
    q.SetName("after");  // must not touch freed memory (ASan would tell)
    EXPECT_FALSE(TBindings::RegisteredForNotification(old));
    EXPECT_EQ(TBindings::Count(), 0);
    q.ClearBindings();
}

TEST_F(BindingTest, DestroyingASourceRemovesOnlyItsBindings) {
    auto e = std::make_shared<TEdit>();
    TQuote keep;
    keep.Bind("Age", e, "Value");
    {
        // Nothing is cleared by hand here. The control outlives this source, so its binding can
        // only go through the source's destruction.
        TQuote gone;
        gone.Bind("Name", e, "Text");
        EXPECT_EQ(TBindings::Count(), 2);
    }
    EXPECT_EQ(TBindings::Count(), 1);
    keep.SetAge(9);
    EXPECT_EQ(e->Value, 9);
    keep.ClearBindings();
}

TEST_F(BindingTest, ConcurrentBindUnbindNotifyAndFree) {
    constexpr int kThreads = 6, kRounds = 400;
    std::vector<std::thread> threads;
    std::atomic<bool> failed{false};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failed] {
            // Each thread has its own source and controls, so its expected values are predictable
            // although all threads work on the same set of bindings.
            TQuote q;
            auto kept = std::make_shared<TEdit>();
            q.Bind("Age", kept, "Value");
            for (int i = 1; i <= kRounds; ++i) {
                auto e = std::make_shared<TEdit>();
                q.Bind("Name", e, "Text");
                q.Bind("Name", e, "Text");
                q.SetName("n" + std::to_string(t) + "_" + std::to_string(i));
                if (e->Text != q.Name()) failed = true;
                q.SetAge(i);
                if (kept->Value != i) failed = true;
                // Odd rounds unbind, so the edit "u" stays in the control. Even rounds keep the
                // binding, so "u" must reach the source before the control is freed at the end of
                // the round.
                if (i % 2) q.UnBind("Name", e.get(), "Text");  // else freed while still bound
                e->UserTypes("u");
                if (!(i % 2) && q.Name() != "u") failed = true;
                (void)TBindings::RegisteredForNotification(kept.get());
            }
        });
    }
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) (void)TBindings::Count();
    });
    // The workers are joined before the reader is told to stop, so that counting overlaps all of
    // their rounds.
    for (auto& th : threads) th.join();
    stop = true;
    reader.join();
    EXPECT_FALSE(failed);
    EXPECT_EQ(TBindings::Count(), 0);
}

}  // namespace
}  // namespace vx
