#pragma once
// One table per enumeration gives each case its raw string, title and symbol
// name; every lookup below is written once here and shared by all of them.
//
// An enumeration joins by specialising EnumTraits<E> with
//   static std::span<const EnumCase<E>> cases();   // declaration order, value == index
//   static constexpr bool hasSystemImage;
// The table itself lives in a .cpp so headers stay light.

#include <QLatin1StringView>
#include <QString>

#include <cstddef>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

template <typename E>
struct EnumCase {
    E value;
    const char* raw;     // exactly the case name; what leaves the program
    const char* title;   // display label
    const char* symbol;  // system symbol name, or nullptr
};

template <typename E>
struct EnumTraits;

template <typename E>
concept TabledEnum = std::is_enum_v<E> && requires {
    { EnumTraits<E>::cases() } -> std::convertible_to<std::span<const EnumCase<E>>>;
    { EnumTraits<E>::hasSystemImage } -> std::convertible_to<bool>;
};

// True when every row sits at the index of its value; tables check this with static_assert.
template <typename E, std::size_t N>
constexpr bool enumTableInOrder(const EnumCase<E> (&rows)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].value) != i) return false;
    return true;
}

template <TabledEnum E>
const EnumCase<E>& enumCase(E e) {
    return EnumTraits<E>::cases()[static_cast<std::size_t>(e)];
}

// Every case in declaration order.
template <TabledEnum E>
const std::vector<E>& allCases() {
    static const std::vector<E> all = [] {
        std::vector<E> v;
        for (const auto& c : EnumTraits<E>::cases()) v.push_back(c.value);
        return v;
    }();
    return all;
}

// The raw value; it is also the case's identity in lists and pickers.
template <TabledEnum E>
QString rawValue(E e) {
    return QString::fromLatin1(enumCase(e).raw);
}

// Exact, case-sensitive: "Editor" and "studio3d" are not cases.
template <TabledEnum E>
std::optional<E> fromRaw(const QString& raw) {
    for (const auto& c : EnumTraits<E>::cases())
        if (raw == QLatin1StringView(c.raw)) return c.value;
    return std::nullopt;
}

template <TabledEnum E>
QString title(E e) {
    return QString::fromUtf8(enumCase(e).title);
}

template <TabledEnum E>
    requires(EnumTraits<E>::hasSystemImage)
QString systemImage(E e) {
    return QString::fromLatin1(enumCase(e).symbol);
}
