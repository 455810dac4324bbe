#pragma once
// A JSON tree that keeps members in the order they were parsed or added and finds a
// member by a hash index: a reply of n members parses in time linear in n, where
// nlohmann's own ordered map searches its members one by one on every insertion.
// For the documents the program writes whose member order is part of what is sent;
// a reply that is only read parses into plain nlohmann::json.
#include <nlohmann/json.hpp>

#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vx {

template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
struct TIndexedOrderedMap : std::vector<std::pair<const Key, T>, Allocator> {
    using key_type = Key;
    using mapped_type = T;
    using Container = std::vector<std::pair<const Key, T>, Allocator>;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;
    using size_type = typename Container::size_type;
    using value_type = typename Container::value_type;
    using key_compare = std::equal_to<>;

    TIndexedOrderedMap() = default;
    explicit TIndexedOrderedMap(const Allocator& alloc) : Container{alloc} {}
    template <class It>
    TIndexedOrderedMap(It first, It last, const Allocator& alloc = Allocator()) : Container{alloc} {
        insert(first, last);
    }
    TIndexedOrderedMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator())
        : Container{alloc} {
        insert(init.begin(), init.end());
    }

    template <class KeyType>
    std::pair<iterator, bool> emplace(KeyType&& key, T&& t) {
        const std::string_view k(key);
        if (const auto it = index_.find(k); it != index_.end()) return {this->begin() + it->second, false};
        Container::emplace_back(std::forward<KeyType>(key), std::move(t));
        index_.emplace(this->back().first, this->size() - 1);
        return {std::prev(this->end()), true};
    }

    template <class KeyType>
    T& operator[](KeyType&& key) {
        return emplace(std::forward<KeyType>(key), T{}).first->second;
    }
    template <class KeyType>
    const T& operator[](KeyType&& key) const {
        return at(std::forward<KeyType>(key));
    }

    template <class KeyType>
    T& at(KeyType&& key) {
        const auto it = find(std::forward<KeyType>(key));
        if (it == this->end()) throw std::out_of_range("key not found");
        return it->second;
    }
    template <class KeyType>
    const T& at(KeyType&& key) const {
        const auto it = find(std::forward<KeyType>(key));
        if (it == this->end()) throw std::out_of_range("key not found");
        return it->second;
    }

    template <class KeyType>
    size_type erase(KeyType&& key) {
        const auto it = find(std::forward<KeyType>(key));
        if (it == this->end()) return 0;
        erase(it);
        return 1;
    }
    iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
    iterator erase(iterator first, iterator last) {
        if (first == last) return first;
        const auto affected = std::distance(first, last);
        const auto offset = static_cast<size_type>(std::distance(Container::begin(), first));
        for (auto it = first; it != last; ++it)
            if (const auto at = index_.find(std::string_view(it->first)); at != index_.end()) index_.erase(at);
        // The keys are const: the members after the gap are built anew in place.
        for (auto it = first; std::next(it, affected) != Container::end(); ++it) {
            it->~value_type();
            new (&*it) value_type{std::move(*std::next(it, affected))};
        }
        Container::resize(this->size() - static_cast<size_type>(affected));
        for (size_type i = offset; i < this->size(); ++i) index_[this->at_position(i)] = i;
        return Container::begin() + static_cast<std::ptrdiff_t>(offset);
    }

    void clear() noexcept {
        Container::clear();
        index_.clear();
    }

    template <class KeyType>
    size_type count(KeyType&& key) const {
        return index_.count(std::string_view(key));
    }

    template <class KeyType>
    iterator find(KeyType&& key) {
        const auto it = index_.find(std::string_view(key));
        return it == index_.end() ? this->end() : this->begin() + static_cast<std::ptrdiff_t>(it->second);
    }
    template <class KeyType>
    const_iterator find(KeyType&& key) const {
        const auto it = index_.find(std::string_view(key));
        return it == index_.end() ? this->end() : this->begin() + static_cast<std::ptrdiff_t>(it->second);
    }

    std::pair<iterator, bool> insert(value_type&& value) { return emplace(value.first, std::move(value.second)); }
    std::pair<iterator, bool> insert(const value_type& value) {
        if (const auto it = index_.find(std::string_view(value.first)); it != index_.end())
            return {this->begin() + static_cast<std::ptrdiff_t>(it->second), false};
        Container::push_back(value);
        index_.emplace(this->back().first, this->size() - 1);
        return {std::prev(this->end()), true};
    }
    template <typename InputIt,
              typename = std::enable_if_t<std::is_convertible_v<
                  typename std::iterator_traits<InputIt>::iterator_category, std::input_iterator_tag>>>
    void insert(InputIt first, InputIt last) {
        for (auto it = first; it != last; ++it) insert(*it);
    }

private:
    struct THash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    const Key& at_position(size_type i) const { return Container::operator[](i).first; }
    // Member name to its position; the names are the keys' own text.
    std::unordered_map<Key, size_type, THash, std::equal_to<>> index_;
};

// Members in document order, each found and added in constant time.
using TOrderedJson = nlohmann::basic_json<TIndexedOrderedMap>;

}  // namespace vx
