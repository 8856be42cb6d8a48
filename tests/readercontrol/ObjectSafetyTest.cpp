// The control's object-safety answers, asked late-bound as a page host asks them.

#include "ObjectSafety.h"
#include "CorvaneFixture.h"
#include "Glintel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Interface identities go as text because the late-bound methods take them as QString.
const QString kDispatch = QString::fromLatin1(ObjectSafety::IID_IDispatch);
const QString kPropertyBag = QString::fromLatin1(ObjectSafety::IID_IPersistPropertyBag);
const QString kStream = QString::fromLatin1(ObjectSafety::IID_IPersistStream);
const QString kStorage = QString::fromLatin1(ObjectSafety::IID_IPersistStorage);
// An interface the control gives no safety answer for.
const QString kOther = u"{00000000-0000-0000-C000-000000000046}"_s; // IUnknown
// Put in enabled before each call, so a case can show that the call left it untouched.
constexpr quint32 kUntouched = 0xBEEF;

class ObjectSafetyTest : public ::testing::Test, protected CorvaneFixture {
protected:
    // Calls through the meta-object, as a page host does. The EXPECT_TRUE catches a method that is
    // missing or has a different signature.
    qint32 get(const QString &riid, quint32 &supported, quint32 &enabled)
    {
        qint32 result = 1;
        EXPECT_TRUE(QMetaObject::invokeMethod(control.get(), "GetInterfaceSafetyOptions", Qt::DirectConnection,
                                              Q_RETURN_ARG(qint32, result), Q_ARG(QString, riid),
                                              Q_ARG(quint32 &, supported), Q_ARG(quint32 &, enabled)));
        return result;
    }
    // Same late-bound path for the setter, with the mask and enabled bits passed by value.
    qint32 set(const QString &riid, quint32 mask, quint32 enabled)
    {
        qint32 result = 1;
        EXPECT_TRUE(QMetaObject::invokeMethod(control.get(), "SetInterfaceSafetyOptions", Qt::DirectConnection,
                                              Q_RETURN_ARG(qint32, result), Q_ARG(QString, riid), Q_ARG(quint32, mask),
                                              Q_ARG(quint32, enabled)));
        return result;
    }

    std::unique_ptr<Corvane> control = makeControl();
};

TEST_F(ObjectSafetyTest, GetAnswersScriptingThroughDispatchAndInitialisingThroughPersistence)
{
    // Bit 1 is scripting, answered for IDispatch; bit 2 is initialising, answered for the three
    // persistence interfaces. A null identity gives Ok and leaves enabled untouched, but an empty
    // one gives NoInterface. The comparison ignores letter case.
    const struct {
        const char *what;
        QString riid;
        qint32 result;
        quint32 enabled;
    } cases[] = {
        {"no interface", QString(), ObjectSafety::Ok, kUntouched},
        {"IDispatch", kDispatch, ObjectSafety::Ok, 1},
        {"IDispatch in small letters", kDispatch.toLower(), ObjectSafety::Ok, 1},
        {"IPersistPropertyBag", kPropertyBag, ObjectSafety::Ok, 2},
        {"IPersistStream", kStream, ObjectSafety::Ok, 2},
        {"IPersistStorage", kStorage, ObjectSafety::Ok, 2},
        {"another interface", kOther, ObjectSafety::NoInterface, kUntouched},
        {"an empty identity", u""_s, ObjectSafety::NoInterface, kUntouched},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        quint32 supported = 0;
        quint32 enabled = kUntouched;
        EXPECT_EQ(get(c.riid, supported, enabled), c.result);
        // Every case reports both bits as supported, even the unknown interface.
        EXPECT_EQ(supported, 3u);
        EXPECT_EQ(enabled, c.enabled);
    }
    EXPECT_EQ(quint32(ObjectSafety::NoInterface), 0x80004002u);
}

TEST_F(ObjectSafetyTest, SetConfirmsOnlyTheExactStateItCanHold)
{
    // A set succeeds only when the bits inside the mask match exactly what the interface holds.
    // For example, IDispatch with mask 3 and enabled 1 is Ok, but enabled 3 also asks for data
    // through IDispatch and fails. Turning scripting off fails too.
    const struct {
        const char *what;
        QString riid;
        quint32 mask;
        quint32 enabled;
        qint32 result;
    } cases[] = {
        {"no interface", QString(), 3, 3, ObjectSafety::Ok},
        {"scripting", kDispatch, 1, 1, ObjectSafety::Ok},
        {"scripting, mask wider than asked", kDispatch, 3, 1, ObjectSafety::Ok},
        {"scripting and data at once", kDispatch, 3, 3, ObjectSafety::Fail},
        {"scripting off", kDispatch, 1, 0, ObjectSafety::Fail},
        {"data through IDispatch", kDispatch, 2, 2, ObjectSafety::Fail},
        {"data", kPropertyBag, 2, 2, ObjectSafety::Ok},
        {"data through a stream", kStream, 2, 2, ObjectSafety::Ok},
        {"scripting through a stream", kStream, 1, 1, ObjectSafety::Fail},
        {"data and scripting through storage", kStorage, 3, 3, ObjectSafety::Fail},
        {"another interface", kOther, 1, 1, ObjectSafety::NoInterface},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(set(c.riid, c.mask, c.enabled), c.result);
    }
    // The Fail code as its unsigned value.
    EXPECT_EQ(quint32(ObjectSafety::Fail), 0x80004005u);
}

TEST_F(ObjectSafetyTest, ThreadsWhoseLibraryStartUpDidNotDeclareThemSafeAnswerNo)
{
    // The current thread's module data holds the safety flags that the library's start-up
    // declared. The fixture's threads start with both flags set.
    ModuleData &thread = modules.current();
    EXPECT_TRUE(thread.safety.safeForScripting);
    EXPECT_TRUE(thread.safety.safeForInitialising);
    EXPECT_TRUE(ObjectSafety::answersSafeForInitialising(control.get()));

    // Clearing both flags makes get still return Ok but with nothing enabled, and makes every set
    // fail.
    thread.safety = {};
    quint32 supported = 0;
    quint32 enabled = kUntouched;
    EXPECT_EQ(get(kDispatch, supported, enabled), ObjectSafety::Ok);
    EXPECT_EQ(enabled, 0u);
    EXPECT_EQ(set(kPropertyBag, 2, 2), ObjectSafety::Fail);
    EXPECT_FALSE(ObjectSafety::answersSafeForInitialising(control.get()));

    // A control without the answers is not safe to initialise either.
    Glintel::GlintCtl button;
    // A control without the safety methods, and a null pointer, are both treated as not safe to
    // initialise.
    EXPECT_FALSE(ObjectSafety::answersSafeForInitialising(&button));
    EXPECT_FALSE(ObjectSafety::answersSafeForInitialising(nullptr));
}

} // namespace
