// Foundation classes: the root object, strings, collections, UUIDs, process
// info and JSON.

#include "toolbar/platformobjects.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace ZolToolbar::Runtime::Platform {

namespace {

// Major, minor and patch that process info reports, changed by setReportedSystemVersion.
int g_version[3] = {14, 0, 0};

void registerRootClass()
{
    Class *root = defineClass(QStringLiteral("NSObject"), QString());
    // Uses the class's factory, inherited from the superclass when none was set, else a plain
    // Object. The new object's single reference is adopted, so the returned Value is its only
    // owner.
    CLASSIMPL(root, "alloc", {
        Class *cls = static_cast<Class *>(self);
        return Value::adopt(cls->factory ? cls->factory(cls) : new Object(cls));
    });
    // Both steps go through msgSend, so a subclass's own alloc or init runs.
    CLASSIMPL(root, "new", { return send(send(self, "alloc"), "init"); });
    CLASSIMPL(root, "class", { return Value(self); });
    CLASSIMPL(root, "respondsToSelector:", {
        // A question about the class object itself.
        return Value(class_getClassMethod(static_cast<Class *>(self), NSSelectorFromString(arg(a, 0).toString())) != nullptr);
    });
    CLASSIMPL(root, "instancesRespondToSelector:", {
        return Value(class_respondsToSelector(static_cast<Class *>(self), NSSelectorFromString(arg(a, 0).toString())));
    });
    CLASSIMPL(root, "conformsToProtocol:", {
        return Value(class_conformsToProtocol(static_cast<Class *>(self), objc_getProtocol(arg(a, 0).toString())));
    });
    IMPL(root, "init", { return Value(self); });
    IMPL(root, "retain", {
        self->retain();
        return Value(self);
    });
    // Returns nil because the object may already be deleted.
    IMPL(root, "release", {
        self->release();
        return Value();
    });
    IMPL(root, "retainCount", { return Value(qint64(self->retainCount())); });
    IMPL(root, "class", { return Value(self->isa()); });
    IMPL(root, "respondsToSelector:", {
        return Value(class_respondsToSelector(self->isa(), NSSelectorFromString(arg(a, 0).toString())));
    });
    IMPL(root, "conformsToProtocol:", {
        return Value(class_conformsToProtocol(self->isa(), objc_getProtocol(arg(a, 0).toString())));
    });
    // Compares class objects by identity, whereas the isKindOfClass helper compares names; a nil
    // argument gives false.
    IMPL(root, "isKindOfClass:", {
        Class *target = static_cast<Class *>(arg(a, 0).object());
        for (Class *c = self->isa(); c; c = c->superclass)
            if (c == target)
                return Value(true);
        return Value(false);
    });
}

void registerStringClass()
{
    Class *str = defineClass(QStringLiteral("NSString"), QStringLiteral("NSObject"), make<StringObj>);
    // Fills the text right after alloc; init is never sent.
    CLASSIMPL(str, "stringWithString:", {
        Value s = send(self, "alloc");
        me<StringObj>(s.object())->text = arg(a, 0).toString();
        return s;
    });
    IMPL(str, "initWithString:", {
        me<StringObj>(self)->text = arg(a, 0).toString();
        return Value(self);
    });
    IMPL(str, "initWithData:encoding:", {
        // Only UTF-8 (4) is spoken here; other encodings give nil, as bytes that
        // do not decode would.
        if (arg(a, 1).toInt() != 4)
            return Value();
        me<StringObj>(self)->text = QString::fromUtf8(arg(a, 0).toData());
        return Value(self);
    });
    // Uses the same encoding number as initWithData:encoding:; any other encoding gives nil.
    IMPL(str, "dataUsingEncoding:", {
        if (arg(a, 0).toInt() != 4)
            return Value();
        return Value(me<StringObj>(self)->text.toUtf8());
    });
    // The length is QString::size(), the number of UTF-16 code units.
    IMPL(str, "length", { return Value(qint64(me<StringObj>(self)->text.size())); });
    IMPL(str, "isEqualToString:", { return Value(me<StringObj>(self)->text == arg(a, 0).toString()); });
}

void registerArrayClasses()
{
    Class *arr = defineClass(QStringLiteral("NSArray"), QStringLiteral("NSObject"), make<ArrayObj>);
    CLASSIMPL(arr, "array", { return send(send(self, "alloc"), "init"); });
    CLASSIMPL(arr, "arrayWithArray:", {
        Value out = send(send(self, "alloc"), "init");
        if (auto *src = as<ArrayObj>(arg(a, 0).object()))
            me<ArrayObj>(out.object())->items = src->items;
        return out;
    });
    IMPL(arr, "count", { return Value(qint64(me<ArrayObj>(self)->items.size())); });
    // For three items, index 3 throws "index 3 beyond bounds [0 .. 2]". The item returned is a
    // copy, so the caller holds its own reference.
    IMPL(arr, "objectAtIndex:", {
        const auto &items = me<ArrayObj>(self)->items;
        const qint64 i = arg(a, 0).toInt();
        if (i < 0 || i >= items.size())
            throw OutOfBoundsException(QStringLiteral("index %1 beyond bounds [0 .. %2]").arg(i).arg(items.size() - 1));
        return items[i];
    });
    // Has no factory of its own, so it inherits ArrayObj storage from NSArray; the mutating
    // methods exist only here, and an NSArray instance sent addObject: throws for an unrecognized
    // selector.
    Class *marr = defineClass(QStringLiteral("NSMutableArray"), QStringLiteral("NSArray"));
    // Rejects both a Nil value and an object value whose pointer is null.
    IMPL(marr, "addObject:", {
        if (arg(a, 0).isNil())
            throw NilObjectException(QStringLiteral("object cannot be nil"));
        me<ArrayObj>(self)->items.append(arg(a, 0));
        return Value();
    });
    IMPL(marr, "addObjectsFromArray:", {
        if (auto *src = as<ArrayObj>(arg(a, 0).object()))
            me<ArrayObj>(self)->items.append(QList<Value>(src->items));
        return Value();
    });
    IMPL(marr, "removeObjectAtIndex:", {
        auto &items = me<ArrayObj>(self)->items;
        const qint64 i = arg(a, 0).toInt();
        if (i < 0 || i >= items.size())
            throw OutOfBoundsException(QStringLiteral("index %1 beyond bounds").arg(i));
        items.removeAt(i);
        return Value();
    });
}

void registerSetClass()
{
    Class *set = defineClass(QStringLiteral("NSSet"), QStringLiteral("NSObject"), make<SetObj>);
    // Keeps the first occurrence of each value, in order, by a linear sameValue scan. For a string
    // object "a", a plain string "a", Int 1 and Double 1.0, the two "a" merge, while 1 and 1.0
    // both stay because their kinds differ.
    CLASSIMPL(set, "setWithArray:", {
        Value out = send(send(self, "alloc"), "init");
        auto &items = me<SetObj>(out.object())->items;
        if (auto *src = as<ArrayObj>(arg(a, 0).object())) {
            for (const Value &v : src->items) {
                const bool seen = std::any_of(items.cbegin(), items.cend(), [&](const Value &e) { return sameValue(e, v); });
                if (!seen)
                    items.append(v);
            }
        }
        return out;
    });
    IMPL(set, "count", { return Value(qint64(me<SetObj>(self)->items.size())); });
    // Answers a new NSMutableArray holding the set's items.
    IMPL(set, "allObjects", { return arrayOf(me<SetObj>(self)->items); });
}

void registerDictionaryClasses()
{
    // Entries are kept as a QJsonObject and converted by fromJson on each read, so every
    // objectForKey: on an array or dictionary entry builds new objects.
    Class *dict = defineClass(QStringLiteral("NSDictionary"), QStringLiteral("NSObject"), make<DictObj>);
    defineClass(QStringLiteral("NSMutableDictionary"), QStringLiteral("NSDictionary"));
    IMPL(dict, "count", { return Value(qint64(me<DictObj>(self)->json.size())); });
    // A missing key gives an undefined JSON value, which fromJson turns into nil.
    IMPL(dict, "objectForKey:", { return fromJson(me<DictObj>(self)->json.value(arg(a, 0).toString())); });
}

void registerUUIDClass()
{
    Class *uuid = defineClass(QStringLiteral("NSUUID"), QStringLiteral("NSObject"), make<UUIDObj>);
    CLASSIMPL(uuid, "UUID", { return send(send(self, "alloc"), "init"); });
    // The text has no braces and is upper case.
    IMPL(uuid, "UUIDString", { return Value(me<UUIDObj>(self)->uuid.toString(QUuid::WithoutBraces).toUpper()); });
}

void registerProcessInfoClass()
{
    Class *pinfo = defineClass(QStringLiteral("NSProcessInfo"), QStringLiteral("NSObject"));
    CLASSIMPL(pinfo, "processInfo", {
        static Object *shared = nullptr;
        if (!shared) {
            // Worked count: the adopted Value holds 1, retain makes 2, and the Value's destructor
            // at the end of this block leaves 1, the reference kept for good.
            Value created = send(self, "alloc");
            shared = created.object();
            shared->retain(); // kept for the life of the process
        }
        return Value(shared);
    });
    // A three-number structure; toRect on it gives an empty rectangle.
    IMPL(pinfo, "operatingSystemVersion", {
        return Value::structure({double(g_version[0]), double(g_version[1]), double(g_version[2])});
    });
    IMPL(pinfo, "operatingSystemVersionString", {
        return Value(QStringLiteral("Version %1.%2.%3").arg(g_version[0]).arg(g_version[1]).arg(g_version[2]));
    });
}

} // namespace

Value newOf(const char *className)
{
    // An unknown class name gives a nil class, and sending to nil answers nil.
    return send(send(NSClassFromString(QString::fromLatin1(className)), "alloc"), "init");
}

Value arrayOf(const QList<Value> &items)
{
    // Always a mutable array; copying the items gives the array its own references.
    Value array = newOf("NSMutableArray");
    me<ArrayObj>(array.object())->items = items;
    return array;
}

Value fromJson(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return Value(v.toBool());
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers below 9e15 in magnitude, which a double counts exactly, become Int: 3.0
        // gives Int 3, while 2.5 stays Double.
        if (d == std::floor(d) && std::fabs(d) < 9e15)
            return Value(qint64(d));
        return Value(d);
    }
    case QJsonValue::String:
        return Value(v.toString());
    case QJsonValue::Array: {
        QList<Value> items;
        for (const QJsonValue &e : v.toArray())
            items.append(fromJson(e));
        return arrayOf(items);
    }
    case QJsonValue::Object: {
        // A JSON object is stored whole without being converted; arrays above are converted item
        // by item.
        Value dict = newOf("NSMutableDictionary");
        me<DictObj>(dict.object())->json = v.toObject();
        return dict;
    }
    default:
        return Value();
    }
}

QJsonValue toJson(const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::Bool:
        return v.toBool();
    case Value::Kind::Int:
        // Ints leave as doubles because JSON numbers are doubles.
        return double(v.toInt());
    case Value::Kind::Double:
        return v.toDouble();
    case Value::Kind::String:
        return v.toString();
    case Value::Kind::Object:
        if (auto *d = as<DictObj>(v.object()))
            return d->json;
        if (auto *arr = as<ArrayObj>(v.object())) {
            QJsonArray out;
            for (const Value &e : arr->items)
                out.append(toJson(e));
            return out;
        }
        if (auto *s = as<StringObj>(v.object()))
            return s->text;
        // Objects other than dictionaries, arrays and strings become JSON null, as do nil, bytes
        // and structures below.
        return QJsonValue();
    default:
        return QJsonValue();
    }
}

bool sameValue(const Value &x, const Value &y)
{
    if (x.kind() == Value::Kind::Object || y.kind() == Value::Kind::Object) {
        // When either side is a string, text is compared, so a string object equals a plain string
        // with the same text.
        if (as<StringObj>(x.object()) || as<StringObj>(y.object()) || x.kind() == Value::Kind::String
            || y.kind() == Value::Kind::String)
            return x.toString() == y.toString();
        return x.object() == y.object();
    }
    if (x.kind() == Value::Kind::String || y.kind() == Value::Kind::String)
        return x.kind() == y.kind() && x.toString() == y.toString();
    // Numbers need the same kind and equal value, so Bool true differs from Int 1.
    return x.kind() == y.kind() && x.toDouble() == y.toDouble();
}

void registerFoundationClasses()
{
    // NSObject must come first: the other classes name their superclass, and defineClass resolves
    // it by name.
    registerRootClass();
    registerStringClass();
    registerArrayClasses();
    registerSetClass();
    registerDictionaryClasses();
    registerUUIDClass();
    registerProcessInfoClass();
}

void registerJSONClass()
{
    Class *json = defineClass(QStringLiteral("NSJSONSerialization"), QStringLiteral("NSObject"));
    // Bit 1 of the options selects indented output. Only a top-level dictionary or array
    // serializes; anything else gives nil, and the error argument is ignored.
    CLASSIMPL(json, "dataWithJSONObject:options:error:", {
        const QJsonValue v = toJson(arg(a, 0));
        const auto format = (arg(a, 1).toInt() & 1) ? QJsonDocument::Indented : QJsonDocument::Compact;
        if (v.isObject())
            return Value(QJsonDocument(v.toObject()).toJson(format));
        if (v.isArray())
            return Value(QJsonDocument(v.toArray()).toJson(format));
        return Value();
    });
    // A parse error gives nil; the top level must be an object or an array.
    CLASSIMPL(json, "JSONObjectWithData:options:error:", {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(arg(a, 0).toData(), &err);
        if (err.error != QJsonParseError::NoError)
            return Value();
        if (doc.isObject())
            return fromJson(doc.object());
        if (doc.isArray())
            return fromJson(doc.array());
        return Value();
    });
}

} // namespace ZolToolbar::Runtime::Platform

namespace ZolToolbar::Runtime {

using namespace Platform;

QString stringOfObject(Id object)
{
    auto *s = as<StringObj>(object);
    return s ? s->text : QString();
}

Value makeString(const QString &text)
{
    // Built through stringWithString:, so the result is a StringObj owned by the returned Value.
    return send(NSClassFromString(QStringLiteral("NSString")), "stringWithString:", text);
}

void setReportedSystemVersion(int major, int minor, int patch)
{
    // Only affects later operatingSystemVersion and operatingSystemVersionString replies.
    g_version[0] = major;
    g_version[1] = minor;
    g_version[2] = patch;
}

} // namespace ZolToolbar::Runtime
