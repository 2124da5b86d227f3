// Writes the dictionary of the user-record fuzz target to the file it is given: every key of the table of saved
// fields (persistence/GameUserFields.h), and for each kind of field the values just past what it
// holds, where the reader has to refuse or round. Built and run with the fuzz targets, so the
// dictionary always names the keys the reader looks for.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "persistence/GameUserFields.h"

namespace {

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {
    using Element = T;
};

class Dictionary {
public:
    template <saved::Record R>
    void Add() {
        saved::ForEach<R>([&](const auto& field) {
            Token(std::string(field.key));
            using M = std::remove_cvref_t<decltype(std::declval<R&>().*(field.member))>;
            Kind<M>();
        });
    }
    void Print(std::ostream& out) const {
        out << "# Keys and edge values of the stored user record, made by user_record_dict from the\n"
               "# table of saved fields.\n";
        for (const std::string& t : order_) out << '"' << t << "\"\n";
    }

private:
    template <class M>
    void Kind() {
        if constexpr (saved::Record<M>) {
            Add<M>();
        } else if constexpr (IsList<M>::value) {
            Add<typename IsList<M>::Element>();
        } else if constexpr (std::is_same_v<M, std::int32_t>) {
            Token("2147483648");
            Token("-2147483649");
        } else if constexpr (std::is_same_v<M, std::int64_t>) {
            Token("9223372036854775808");
            Token("-9223372036854775809");
        } else if constexpr (std::is_same_v<M, float>) {
            Token("1e39");
            Token("3.4028235e+38");
            Token("null");
        }
    }
    void Token(const std::string& t) {
        if (seen_.insert(t).second) order_.push_back(t);
    }
    std::set<std::string> seen_;
    std::vector<std::string> order_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: user_record_dict FILE\n";
        return 2;
    }
    Dictionary d;
    d.Add<GameUser>();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    d.Print(out);
    out.close();
    if (!out) {
        std::cerr << "user_record_dict: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
