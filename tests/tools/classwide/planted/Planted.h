// A class with class-wide fields in every form the check meets: the ones it must name (lines
// 7, 13 and 15) and the ones it must leave alone. Read by check_test.cmake, never compiled.
class Planted {
public:
    static int count;
    static std::function<int()> hook;
    static inline bool seen = false;
    static inline const std::string kName = "planted";
    static constexpr int kMax = 3;
    static const std::array<int, 2> kTable;
};

int Planted::count = 0;
QORB_CLASSWIDE(Planted::count, 0);
std::function<int()> Planted::hook = nullptr;
const std::array<int, 2> Planted::kTable = {1, 2};

void Planted::Run() {
    Planted::count = 1;
    seen = true;
}
