// The object runtime and the run-time class builder, without the toolbar framework.

#include "toolbar/objcclass.h"
#include "toolbar/platformclasses.h"
#include "toolbar/zolbase.h"

#include <QPointer>
#include <QTest>

using namespace ZolToolbar;
using namespace ZolToolbar::ObjC;
using Runtime::send;
using Runtime::Value;

namespace {
// Ignores its receiver, selector and arguments and returns the fixed string "called". A test can
// then tell that a message to a built class reached the added method and not a nil or default
// answer.
Value noop(Runtime::Id, Runtime::SEL, const Runtime::Args &)
{
    return Value(QStringLiteral("called"));
}
} // namespace

// Covers class lookup by name, messages sent to nil, reference counting through Value and
// ZolBaseObject, the class builder's naming, lifetime and failure cases, and the text helpers for
// type encodings and system versions.
class TestToolbarRuntime : public QObject {
    Q_OBJECT
private slots:
    void classesByNameAndMessagesToNil()
    {
        // A platform class name resolves to a class object. An unknown name and the framework's
        // own class name both give null.
        QVERIFY(Runtime::NSClassFromString(QStringLiteral("NSToolbar")));
        QVERIFY(!Runtime::NSClassFromString(QStringLiteral("NoSuchClass")));
        QVERIFY(!Runtime::NSClassFromString(QStringLiteral("ZolToolbar"))); // the framework is not loaded
        // A message to nil, even with arguments, answers a nil Value whose int, bool and string
        // readings are 0, false and a null QString. The alloc sent to the result of a failed
        // lookup below gets the same nil answer.
        const Value nil = send(nullptr, "anything:", 3);
        QVERIFY(nil.isNil());
        QCOMPARE(nil.toInt(), 0);
        QCOMPARE(nil.toBool(), false);
        QCOMPARE(nil.toString(), QString());
        QVERIFY(send(Runtime::NSClassFromString(QStringLiteral("NoSuchClass")), "alloc").isNil());

        // The array is made with alloc then init. Three faults then map to three different
        // exception types: an unknown selector, a nil argument and index 0 of an empty array. A
        // caller can catch them apart.
        const Value array = send(send(Runtime::NSClassFromString(QStringLiteral("NSMutableArray")), "alloc"), "init");
        QVERIFY_THROWS_EXCEPTION(RuntimeException, send(array, "noSuchMessage"));
        QVERIFY_THROWS_EXCEPTION(NilObjectException, send(array, "addObject:", nullptr));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, send(array, "objectAtIndex:", qint64(0)));
    }

    // Each Value and each owning wrapper holds one counted reference to the object. An object is
    // deleted when the last one goes, which the QPointer shows by turning null.
    void valuesHoldReferences()
    {
        QPointer<Runtime::Object> watched;
        {
            // The original Value and its copy each hold a reference, so the count is 2. When both
            // leave the block the object is freed, and the QPointer reads null on the line after.
            Value uuid = send(Runtime::NSClassFromString(QStringLiteral("NSUUID")), "UUID");
            watched = uuid.object();
            Value copy = uuid;
            QCOMPARE(watched->retainCount(), 2);
        }
        QVERIFY(!watched);

        // Owned wrappers give back their one reference; unowned ones never release.
        Value object = send(Runtime::NSClassFromString(QStringLiteral("NSUUID")), "UUID");
        // The QPointer now tracks a second object. The Value named object keeps it at a count of 1
        // until the test ends.
        watched = object.object();
        {
            // With true the wrapper adds a reference (2) and gives it back on destruction. The
            // borrowing wrapper with false adds none and releases none, so the count is back at 1
            // after the block.
            ZolBaseObject owned(object.object(), true);
            QCOMPARE(watched->retainCount(), 2);
            ZolBaseObject borrowed(object.object(), false);
        }
        QCOMPARE(watched->retainCount(), 1);
        // An owning wrapper around null is allowed. Its Handle is null and its destruction has
        // nothing to release.
        ZolBaseObject aroundNil(nullptr, true);
        QVERIFY(!aroundNil.Handle());
        // Two calls to UUID give two different values.
        QVERIFY(UUID() != UUID());
    }

    void builderTakesUniqueNames()
    {
        // Builders given a name already in use get numbered suffixes in creation order. The first
        // keeps the plain name, then _1, then _2. The suffixed name is registered, so
        // NSClassFromString returns the same class object as b.Handle().
        ObjCClass a(QStringLiteral("TestDelegateClass"), QStringLiteral("NSObject"), 0);
        ObjCClass b(QStringLiteral("TestDelegateClass"), QStringLiteral("NSObject"), 0);
        ObjCClass c(QStringLiteral("TestDelegateClass"), QStringLiteral("NSObject"), 0);
        QCOMPARE(a.Handle()->name, QStringLiteral("TestDelegateClass"));
        QCOMPARE(b.Handle()->name, QStringLiteral("TestDelegateClass_1"));
        QCOMPARE(c.Handle()->name, QStringLiteral("TestDelegateClass_2"));
        QCOMPARE(Runtime::NSClassFromString(QStringLiteral("TestDelegateClass_1")), b.Handle());
    }

    // A built class goes with its builder, or with its last instance when one
    // outlives the builder; its name is never given again.
    void builtClassesAreFreed()
    {
        // The counts are taken first because other tests may leave classes or objects alive. The
        // checks below compare against this baseline, not absolute numbers.
        const int classes = Runtime::registeredClassCount();
        const int objects = Runtime::liveObjectCount();
        QPointer<Runtime::Object> instance;
        {
            // The two builders register TestFreedClass and TestFreedClass_1, which is why the
            // count rises by exactly 2 inside the block.
            ObjCClass gone(QStringLiteral("TestFreedClass"), QStringLiteral("NSObject"), 0);
            ObjCClass kept(QStringLiteral("TestFreedClass"), QStringLiteral("NSObject"), 0);
            kept.AddMethod(QStringLiteral("ping"), &noop, QStringLiteral("@@:"));
            // CreateInstance hands one reference to the caller. That reference keeps the instance
            // alive after its builder is gone.
            instance = kept.CreateInstance();
            QCOMPARE(Runtime::registeredClassCount(), classes + 2);
        }
        // Leaving the block unregisters both classes, even the one whose instance is still alive.
        // The instance keeps answering ping through its class afterwards.
        QCOMPARE(Runtime::registeredClassCount(), classes);
        QVERIFY(!Runtime::NSClassFromString(QStringLiteral("TestFreedClass_1")));
        QVERIFY(instance);
        QCOMPARE(send(instance.data(), "ping").toString(), QStringLiteral("called"));
        QCOMPARE(Runtime::liveObjectCount(), objects + 1);
        // Releasing the only reference frees the instance. The live-object count falls back to the
        // baseline.
        instance->release();
        QVERIFY(!instance);
        QCOMPARE(Runtime::liveObjectCount(), objects);

        // The suffix counter does not reuse the freed _1. The next clash on the same name gets _2.
        ObjCClass next(QStringLiteral("TestFreedClass"), QStringLiteral("NSObject"), 0);
        QCOMPARE(next.Handle()->name, QStringLiteral("TestFreedClass_2"));
    }

    void builderFailures()
    {
        try {
            // A name that already belongs to a platform class is refused at construction with an
            // ObjCException instead of being given a suffix.
            ObjCClass taken(QStringLiteral("NSToolbar"), QStringLiteral("NSObject"), 0); // a class outside the builder's names
            QFAIL("no error");
        } catch (const ObjCException &e) {
            QCOMPARE(e.Message(), QStringLiteral("The class object was not created"));
        }

        ObjCClass cls(QStringLiteral("TestMethods"), QStringLiteral("NSObject"), 0);
        // A freshly built class reports neither methods nor protocols.
        QVERIFY(!cls.HasMethods() && !cls.HasProtocol());
        cls.AddMethod(QStringLiteral("itemClicked:"), &noop, QStringLiteral("v@:@"));
        try {
            // Adding a selector a second time throws with error number 0. The message names the
            // selector in quotes and the builder as "ObjCClass".
            cls.AddMethod(QStringLiteral("itemClicked:"), &noop, QStringLiteral("v@:@"));
            QFAIL("no error");
        } catch (const ObjCException &e) {
            QCOMPARE(e.Message(), QStringLiteral("The method \"itemClicked:\" could not be added to \"ObjCClass\""));
            QCOMPARE(e.ErrorNumber(), 0);
        }
        cls.AddProtocol(QStringLiteral("NSToolbarDelegate"));
        // A protocol added twice throws. An unknown protocol name is still accepted, and both
        // count towards HasProtocol.
        QVERIFY_THROWS_EXCEPTION(ObjCException, cls.AddProtocol(QStringLiteral("NSToolbarDelegate")));
        cls.AddProtocol(QStringLiteral("NoSuchProtocol")); // taken unchecked
        QVERIFY(cls.HasMethods() && cls.HasProtocol());

        // The instance holds one reference owned by the test. It must answer the added method and
        // claim the added protocol before the release two lines below gives that reference back.
        Runtime::Id instance = cls.CreateInstance();
        QCOMPARE(send(instance, "itemClicked:", nullptr).toString(), QStringLiteral("called"));
        QCOMPARE(send(instance, "conformsToProtocol:", "NSToolbarDelegate").toBool(), true);
        send(instance, "release");
        // The encoding stored with the method is exactly the string given to AddMethod, here
        // "v@:@".
        QCOMPARE(Runtime::method_getTypeEncoding(Runtime::class_getInstanceMethod(cls.Handle(), Runtime::sel_registerName("itemClicked:"))),
                 QByteArray("v@:@"));
        // The class object answers for class methods only.
        QVERIFY(!cls.Check());
    }

    void typeEncodings_data()
    {
        // Brackets and parentheses are stripped and the inside converted ("[(int)]" gives "i").
        // Outer braces are stripped, but braces inside parentheses are kept ("({int})" gives
        // "{int}"). Known names map to one-letter codes, and unknown names and empty text pass
        // through unchanged.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("[int]") << "[int]" << "i";
        QTest::newRow("{CGRect}") << "{CGRect}" << "CGRect";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("NSString") << "NSString" << "NSString";
        QTest::newRow("[(int)]") << "[(int)]" << "i";
        QTest::newRow("({int})") << "({int})" << "{int}";
        QTest::newRow("Integer") << "Integer" << "q";
        QTest::newRow("UInt32") << "UInt32" << "L";
        QTest::newRow("object") << "object" << "@";
        QTest::newRow("oneway") << "oneway" << "V";
    }

    void typeEncodings()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QCOMPARE(ConvertTypeEncoding(name), code);
    }

    void methodEncodingsAndBrackets()
    {
        // The return type's code comes first, then "@:" for receiver and selector, then one code
        // per argument. For example "bool" with three objects gives B, @:, @@@.
        QCOMPARE(MakeTypeEncoding(QStringLiteral("void"), {QStringLiteral("object")}), QStringLiteral("v@:@"));
        QCOMPARE(MakeTypeEncoding(QStringLiteral("bool"), {"object", "object", "object"}), QStringLiteral("B@:@@@"));
        QCOMPARE(MakeTypeEncoding(QStringLiteral("double"), {}), QStringLiteral("d@:"));
        QString text = QStringLiteral("[]");
        // When both ends match, WrappedIn strips them in place and returns true, so "[]" leaves
        // empty text. A lone "[" is not taken as wrapped by any of the three pairs and is left as
        // it was.
        QVERIFY(WrappedIn(text, "[", "]"));
        QCOMPARE(text, QString());
        for (const auto &[open, close] : {QPair<QString, QString>{"[", "]"}, {"{", "}"}, {"(", ")"}}) {
            QString one = QStringLiteral("[");
            QVERIFY(!WrappedIn(one, open, close));
            QCOMPARE(one, QStringLiteral("["));
        }
    }

    void versionComparison_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::newRow("11.2 vs 10.16") << "11.2.0" << "10.16" << 1;
        QTest::newRow("11.2 vs 13") << "11.2.0" << "13" << -1;
        QTest::newRow("11.2 vs 11.2") << "11.2.0" << "11.2" << 0;
        QTest::newRow("11.2 vs 11.2.1") << "11.2.0" << "11.2.1" << -1;
        QTest::newRow("10.15.7 vs 10.16") << "10.15.7" << "10.16" << -1;
        QTest::newRow("10.16 vs 10.16") << "10.16.0" << "10.16" << 0;
        QTest::newRow("13 vs 13.0.0.5") << "13.0.0" << "13.0.0.5" << 0;
        QTest::newRow("empty text") << "10.15.7" << "" << 1;
        QTest::newRow("10.x") << "10.0.0" << "10.x" << 0;
        QTest::newRow("12 vs 12") << "12.0.0" << "12" << 0;
    }

    void versionComparison()
    {
        QFETCH(QString, running);
        QFETCH(QString, text);
        QFETCH(int, result);
        const QStringList p = running.split('.');
        // Every row gives three parts, so p[0] to p[2] exist. SetSystemVersion sets the value
        // ZolSystem::Version reports to the rest of the layer.
        Testing::SetSystemVersion(p[0].toInt(), p[1].toInt(), p[2].toInt());
        QCOMPARE(ZolSystem::Version().Operator_Compare(text), result);
        // The >= operator must agree with the sign of Operator_Compare for every row.
        QCOMPARE(ZolSystem::Version() >= text, result >= 0);
    }
};

QTEST_MAIN(TestToolbarRuntime)
#include "tst_toolbar_runtime.moc"
