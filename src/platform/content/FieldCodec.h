/*
 * Converts editor fields between JSON and C++ values, with one FieldCodec specialisation per type.
 * Each has kind() for the type's name, read() to check and convert, and write() for the way back.
 * The primary template is only declared, so a field of an unsupported type fails to compile.
 * Errors go through ctx.fail, and the code after such a call relies on it not returning. Enum
 * codecs also need the table that registerEnum stores, and references are resolved later through
 * ctx.later.
 */
#pragma once

#include "platform/content/FieldContext.h"
#include "platform/content/Template.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace jf {

// Enum names for editor fields, registered once next to the enum's owner:
// registerEnum<Ease>({{Ease::Linear, "Linear"}, ...}). A second table for the same enum throws.
namespace detail {
// One table per enum type, holding value and name pairs; registerEnum fills it and the enum codec
// reads it in both directions.
std::map<std::type_index, std::vector<std::pair<long long, std::string>>>& enumTables();
Color parseColorText(const std::string& text, const FieldContext& ctx);
Prefab loadPrefab(const std::string& path, const FieldContext& ctx);
// A number as content shows it: 1, 0.25, 1e+06.
std::string numberText(double v);
// Every number of `j` (a number, or an array of numbers or of arrays of numbers) must lie in
// [min, max]; other values are left to the field's codec.
void checkRange(const nlohmann::json& j, double min, double max, FieldContext& ctx);

// A JSON number that a float can hold; anything larger is an error, not an infinity.
inline float floatOf(const nlohmann::json& j, const FieldContext& ctx) {
    const double d = j.get<double>();
    // The test is negated so that NaN, for which every comparison is false, fails as well. A value
    // such as 1e39 fits a double but exceeds the float maximum of about 3.4e38.
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
        ctx.fail("the number " + numberText(d) + " is out of range");
    return static_cast<float>(d);
}

// Element i of an array of numbers as a float; an error names the element.
inline float floatAt(const nlohmann::json& array, size_t i, FieldContext& ctx) {
    const double d = array[i].get<double>();
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        // Extends the path just for the error: element 1 of "/position" is reported as
        // "/position/1".
        ctx.jsonPath += "/" + std::to_string(i);
        ctx.fail("the number " + numberText(d) + " is out of range");
    }
    return static_cast<float>(d);
}

// A JSON whole number that an int can hold.
inline int intOf(const nlohmann::json& j, const FieldContext& ctx) {
    // Unsigned values are compared as unsigned: read as int64_t, 18446744073709551615 would turn
    // into -1 and pass the range test.
    const bool fits = j.is_number_unsigned()
                          ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                          : j.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                j.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits)
        ctx.fail("the whole number " + j.dump() + " is out of range");
    return static_cast<int>(j.get<std::int64_t>());
}
} // namespace detail

// Values are stored as long long so that one table type serves every enum.
template <class E> void registerEnum(std::vector<std::pair<E, std::string>> values) {
    static_assert(std::is_enum_v<E>);
    std::vector<std::pair<long long, std::string>> table;
    for (auto& [v, n] : values)
        table.emplace_back(static_cast<long long>(v), std::move(n));
    // emplace leaves an existing table alone and returns false, so the first registration stays in
    // force when the second throws.
    if (!detail::enumTables().emplace(typeid(E), std::move(table)).second)
        throw std::logic_error(std::string("names of enum ") + typeid(E).name() + " are registered twice");
}
template <class E> void registerEnum(std::initializer_list<std::pair<E, const char*>> values) {
    std::vector<std::pair<E, std::string>> named;
    for (auto& [v, n] : values)
        named.emplace_back(v, n);
    // Passing a vector selects the overload above; it can't call this one again.
    registerEnum<E>(std::move(named));
}

// How an editor field of type T is read from JSON. Specialise for new field types.
template <class T, class Enable = void> struct FieldCodec;

template <> struct FieldCodec<float> {
    static std::string kind() { return "float"; }
    static void read(const nlohmann::json& j, float& out, FieldContext& ctx) {
        // Whole numbers count too, so 2 is a valid float field.
        if (!j.is_number())
            ctx.fail("expected a number");
        out = detail::floatOf(j, ctx);
    }
    static nlohmann::json write(const float& v) { return v; }
};

template <> struct FieldCodec<int> {
    static std::string kind() { return "int"; }
    static void read(const nlohmann::json& j, int& out, FieldContext& ctx) {
        // True for signed and unsigned integers, but not for a number written with a fraction: 2.0
        // is rejected.
        if (!j.is_number_integer())
            ctx.fail("expected a whole number");
        out = detail::intOf(j, ctx);
    }
    static nlohmann::json write(const int& v) { return v; }
};

template <> struct FieldCodec<bool> {
    static std::string kind() { return "bool"; }
    static void read(const nlohmann::json& j, bool& out, FieldContext& ctx) {
        // The numbers 0 and 1 are not taken for booleans.
        if (!j.is_boolean())
            ctx.fail("expected true or false");
        out = j.get<bool>();
    }
    static nlohmann::json write(const bool& v) { return v; }
};

template <> struct FieldCodec<std::string> {
    static std::string kind() { return "string"; }
    static void read(const nlohmann::json& j, std::string& out, FieldContext& ctx) {
        if (!j.is_string())
            ctx.fail("expected a text");
        out = j.get<std::string>();
    }
    static nlohmann::json write(const std::string& v) { return v; }
};

namespace detail {
// Reads exactly `n` numbers; a shorter or longer array is an error, not filled up or cut. On a bad
// element the earlier ones are already in `out`, so the codecs below pass a local array and assign
// their target only after success.
inline void readFloats(const nlohmann::json& j, float* out, size_t n, FieldContext& ctx) {
    if (!j.is_array() || j.size() != n)
        ctx.fail("expected an array of " + std::to_string(n) + " numbers");
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number())
            ctx.fail("expected an array of " + std::to_string(n) + " numbers");
        out[i] = floatAt(j, i, ctx);
    }
}
} // namespace detail

template <> struct FieldCodec<Vec2> {
    static std::string kind() { return "Vec2"; }
    static void read(const nlohmann::json& j, Vec2& out, FieldContext& ctx) {
        float v[2];
        detail::readFloats(j, v, 2, ctx);
        out = {v[0], v[1]};
    }
    // nlohmann::json turns a braced list of numbers into an array, the form read() expects.
    static nlohmann::json write(const Vec2& v) { return {v.x, v.y}; }
};

template <> struct FieldCodec<Vec3> {
    static std::string kind() { return "Vec3"; }
    static void read(const nlohmann::json& j, Vec3& out, FieldContext& ctx) {
        float v[3];
        detail::readFloats(j, v, 3, ctx);
        out = {v[0], v[1], v[2]};
    }
    static nlohmann::json write(const Vec3& v) { return {v.x, v.y, v.z}; }
};

// Rotations are written as Euler angles in degrees.
template <> struct FieldCodec<Quat> {
    static std::string kind() { return "rotation"; }
    static void read(const nlohmann::json& j, Quat& out, FieldContext& ctx) {
        float v[3];
        detail::readFloats(j, v, 3, ctx);
        out = Quat::euler(v[0], v[1], v[2]);
    }
    // The angles are worked out from the quaternion, so they can differ from those in the file and
    // still mean the same rotation.
    static nlohmann::json write(const Quat& q) {
        Vec3 e = q.eulerAngles();
        return {e.x, e.y, e.z};
    }
};

// Colours: "#RRGGBB", "#RRGGBBAA", "0xRRGGBB", or [r, g, b] / [r, g, b, a] in 0..1.
template <> struct FieldCodec<Color> {
    static std::string kind() { return "Color"; }
    static void read(const nlohmann::json& j, Color& out, FieldContext& ctx) {
        if (j.is_string()) {
            out = detail::parseColorText(j.get<std::string>(), ctx);
            return;
        }
        if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
            // Alpha starts at 1, so [r, g, b] gives an opaque colour.
            float v[4] = {0, 0, 0, 1};
            for (size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_number())
                    ctx.fail("expected a colour");
                v[i] = detail::floatAt(j, i, ctx);
            }
            out = {v[0], v[1], v[2], v[3]};
            return;
        }
        ctx.fail("expected a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a])");
    }
    static nlohmann::json write(const Color& c) { return {c.r, c.g, c.b, c.a}; }
};

// Enums are written by name; only the registered names are accepted.
template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string kind() { return "enum"; }
    static void read(const nlohmann::json& j, E& out, FieldContext& ctx) {
        // Looked up before the JSON value is examined: an unregistered enum fails whatever the
        // file says.
        auto found = detail::enumTables().find(typeid(E));
        if (found == detail::enumTables().end())
            ctx.fail("this field's names are not registered");
        const auto& table = found->second;
        // The match is exact, including upper and lower case. A hit returns at once; what follows
        // only serves the error message.
        if (j.is_string())
            for (auto& [v, n] : table)
                if (n == j.get_ref<const std::string&>()) {
                    out = static_cast<E>(v);
                    return;
                }
        std::string names;
        for (auto& [v, n] : table)
            names += (names.empty() ? "" : ", ") + n;
        if (j.is_string())
            ctx.fail("unknown value \"" + j.get<std::string>() + "\" (one of: " + names + ")");
        ctx.fail("expected a name (one of: " + names + ")");
    }
    // If several names share a value, the first in the table is written, while read() accepts each
    // of them. A value without a name is written as its number.
    static nlohmann::json write(const E& v) {
        auto found = detail::enumTables().find(typeid(E));
        if (found != detail::enumTables().end())
            for (auto& [val, n] : found->second)
                if (val == static_cast<long long>(v))
                    return n;
        return static_cast<long long>(v);
    }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static std::string kind() { return "list<" + FieldCodec<T>::kind() + ">"; }
    static void read(const nlohmann::json& j, std::vector<T>& out, FieldContext& ctx) {
        if (!j.is_array())
            ctx.fail("expected a list");
        // Clearing first makes every element start from its default instead of an old value.
        // Sizing the list before the loop also keeps the elements in place: a Ref element hands
        // its address to a deferred callback, and growth during reading would leave that address
        // dangling.
        out.clear();
        out.resize(j.size());
        // Element 2 of "/points" is read with the path "/points/2". Building each path from the
        // saved base keeps indices from piling up, and nested lists add their own part the same
        // way.
        std::string base = ctx.jsonPath;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.jsonPath = base + "/" + std::to_string(i);
            FieldCodec<T>::read(j[i], out[i], ctx);
        }
        ctx.jsonPath = base;
    }
    static nlohmann::json write(const std::vector<T>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const T& x : v)
            a.push_back(FieldCodec<T>::write(x));
        return a;
    }
};

// References to objects of the same template by path from its root: "" or "." is the root itself,
// "Panel/Button" a descendant. For a component type, the first such component on that object.
// Objects of a scene file are found from the scene's roots ("Main Camera/Rig").
template <class T> struct FieldCodec<Ref<T>> {
    static std::string kind() { return "reference"; }
    static void read(const nlohmann::json& j, Ref<T>& out, FieldContext& ctx) {
        // Null clears the reference right away; nothing is deferred.
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string())
            ctx.fail("expected a path to an object of this template");
        std::string path = j.get<std::string>();
        // The callback needs its own copy because a surrounding list moves ctx.jsonPath on to the
        // next element; a late error still names this value.
        FieldContext copy = ctx;
        // Resolving is put off so that a path can name an object that isn't there yet when the
        // field is read. `out` is captured by reference, so the field must stay alive and at the
        // same address until the callback has run; `path` and `copy` are held by value.
        ctx.later([&out, path, copy] {
            GameObject* g = copy.resolve(path);
            if (!g)
                copy.fail("no object at \"" + path + "\"");
            if constexpr (std::is_same_v<T, GameObject>) {
                out = Ref<GameObject>(g);
            } else {
                // The object exists but may lack the component, which gets an error of its own,
                // apart from a wrong path.
                T* c = g->getComponent<T>();
                if (!c)
                    copy.fail("the object at \"" + path + "\" has no component of the referenced type");
                out = Ref<T>(c);
            }
        });
    }
    static nlohmann::json write(const Ref<T>& r) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return r ? nlohmann::json(r->name()) : nlohmann::json();
        } else {
            return r ? nlohmann::json(r->gameObject().name()) : nlohmann::json();
        }
    }
};

// A template by resource path ("Prefabs/Effects/Confetti"); missing templates are errors.
template <> struct FieldCodec<Prefab> {
    static std::string kind() { return "template"; }
    static void read(const nlohmann::json& j, Prefab& out, FieldContext& ctx) {
        // Null gives an empty Prefab, and write() turns an empty one back into null.
        if (j.is_null()) {
            out = {};
            return;
        }
        if (!j.is_string())
            ctx.fail("expected a template path");
        out = detail::loadPrefab(j.get<std::string>(), ctx);
    }
    static nlohmann::json write(const Prefab& p) { return p ? nlohmann::json(p.path()) : nlohmann::json(); }
};

} // namespace jf
