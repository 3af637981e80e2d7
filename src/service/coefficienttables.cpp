#include "service/coefficienttables.h"

namespace Coefficients {
namespace {
constexpr int TypeCount = 7;
constexpr std::array<int, TypeCount> ColumnTypes = {4, 1, 7, 8, 11, 9, 10};
constexpr qint32 NotSet = -1;

// Units of 10 kOhm; one line per row, one column per entry of ColumnTypes.
constexpr qint32 Table[Count][TypeCount] = {
    {5, 10, 5, 5, 5, 1000000, 10000000},
    {10, 20, 10, 10, 10, 2000000, 20000000},
    {20, 40, 20, 20, 20, 4000000, 40000000},
    {40, 80, 40, 40, 40, 8000000, 80000000},
    {80, 100, 80, 80, 80, 16000000, 160000000},
    {100, 200, 100, 100, 100, 32000000, 256000000},
    {200, 400, 200, 200, 200, 64000000, 256000000},
    {400, 800, 400, 400, 400, 96000000, 256000000},
    {800, 1600, 800, 800, 800, 96000000, 256000000},
    {1600, 3200, 1600, 1600, 1600, 256000000, 256000000},
    {3200, 6400, 3200, 3200, 3200, 256000000, 256000000},
    {6400, 10000, 6400, 6400, 6400, 256000000, 256000000},
    {10000, 20000, 10000, 10000, 10000, 256000000, 256000000},
    {20000, 40000, 20000, 20000, 20000, 256000000, 256000000},
    {40000, 80000, 40000, 40000, 40000, 256000000, 256000000},
    {80000, 160000, 80000, 80000, 80000, 256000000, 256000000},
    {160000, 320000, 160000, 160000, 160000, 256000000, 256000000},
    {320000, 640000, 320000, 320000, 320000, 256000000, 256000000},
    {640000, 1000000, 640000, 640000, 640000, 256000000, 256000000},
    {1000000, 2000000, 0, 1000000, 1000000, 256000000, 256000000},
    {2000000, 4000000, 0, 2000000, 2000000, 256000000, 256000000},
    {4000000, 8000000, 0, 4000000, 4000000, 256000000, 256000000},
    {8000000, 16000000, 0, 8000000, 8000000, 256000000, 256000000},
    {16000000, 32000000, 0, 0, 16000000, 256000000, 256000000},
    {32000000, 64000000, 0, 0, 0, 256000000, 256000000},
    {64000000, 960000000, 0, 0, 0, 256000000, NotSet},
    {96000000, 160000000, 0, 0, 0, 256000000, NotSet},
    {160000000, 160000000, 0, 0, 0, 256000000, NotSet},
    {160000000, 0, 0, 0, 0, 256000000, NotSet},
};

int columnOf(int typeCode)
{
    for (int column = 0; column < TypeCount; ++column) {
        if (ColumnTypes[column] == typeCode)
            return column;
    }
    return -1;
}
} // namespace

std::optional<Defaults> defaults(int typeCode)
{
    const int column = columnOf(typeCode);
    if (column < 0)
        return std::nullopt;
    Defaults values;
    for (int row = 0; row < Count; ++row) {
        const qint32 value = Table[row][column];
        if (value != NotSet)
            values[row] = value;
    }
    return values;
}

bool isRowUsed(int typeCode, int row)
{
    if (row < 0 || row >= Count)
        return false;
    // Every type uses the rows from R1 up to its last element.
    int usedRows = Count;
    switch (typeCode) {
    case 1:
        usedRows = 28;
        break;
    case 7:
        usedRows = 19;
        break;
    case 8:
        usedRows = 23;
        break;
    case 9:
    case 10:
        usedRows = 12;
        break;
    case 11:
        usedRows = 24;
        break;
    default:
        break;
    }
    return row < usedRows;
}
} // namespace Coefficients
