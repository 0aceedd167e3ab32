// The objects' table as the results window and lumarin-batch measure
// --objects show it: one row per object, No, Area, the centroid X and Y, the
// bounding box BX, BY, BW, BH, and the means of red, green, blue and gray
// over the object's pixels. Centroid and means have exactly 3 decimals.
#pragma once

#include <string>
#include <vector>

#include "analysis/objects.h"

const std::vector<std::wstring>& ObjectColumns();
std::vector<std::wstring> ObjectRow(const ImageObject& object);

// The three-decimal text of the table and of the profiles: the value
// rounded to nearest, as printf's "%.3f" writes it.
std::wstring ThreeDecimalText(double value);
