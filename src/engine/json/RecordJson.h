#pragma once
// Game records <-> single-line JSON documents, through the records' reflected fields (Describe).
// The saved game is one such document in the key-value store.
//
// Writing:
// - one line, no spaces; one member per field, named as the field, in field declaration order;
//   nested records as objects and arrays (of records too) as arrays, by the same rules;
// - bools true/false; ints and enums as integers;
// - floats in the shortest text that reads back as the same float (0.1f -> 0.1, 1e-7f -> 1e-07,
//   100.0f -> 100, 1.0f -> 1, 3.4028235e38f -> 3.4028235e+38; fmt's "{}" form), except -0.0f, written
//   "-0.0" because "-0" reads as the integer 0. JSON has no NaN or infinity: a NaN
//   is written as 0 and an infinity as +-3.4028235e+38, each with a warning line naming the field;
// - strings as JSON strings; an EMPTY string is written as null (the game's "unset" string), and
//   reading null into a string gives the empty string. Invalid UTF-8 is written as U+FFFD;
// - vectors and rotations as {"x":..,"y":..,"z":..,"w":..} with the components the type has;
// - reference, binding, template and asset fields (and arrays of them) belong to scene content,
//   not to documents: they are neither written nor read.
//
// Reading fills an existing record member by member:
// - a member named as a field replaces that field's value; unknown members are ignored; fields the
//   document does not mention keep their value (nested records and vectors follow the same rules);
// - an array member replaces the array whole: the record's array gets the document's length, every
//   element is freshly default-constructed and then filled from the document;
// - ints (and enums) take JSON integers in the 32-bit range; a number with a fraction is the wrong
//   type (3.0 is accepted as 3); floats take any number within float range; bools only true/false;
//   strings a string or null;
// - the whole document is parsed and checked before anything is applied: a document that is not
//   JSON, is not an object, or has a member of the wrong type at any depth changes NOTHING, logs
//   exactly one error line (naming the member path, e.g. "ES[2].Score") and returns false.
#include <string>
#include <string_view>

#include "engine/core/Reflection.h"

namespace engine {

class RecordJson {
public:
    static std::string Write(const RecordInfo& info, const void* record);
    // `error`, when given, receives the text of the logged error line.
    static bool Read(const RecordInfo& info, void* record, std::string_view text,
                     std::string* error = nullptr);
};

template <class T>
std::string ToJson(const T& record) {
    return RecordJson::Write(*RecordOf<T>(), &record);
}

template <class T>
bool FromJson(T& record, std::string_view text, std::string* error = nullptr) {
    return RecordJson::Read(*RecordOf<T>(), &record, text, error);
}

}  // namespace engine
