#pragma once
// The write-back's result in words: "N values written and read back equal",
// or a line for every value saying whether it arrived, and why the write
// does not count as done. Also the confirmation that lists what will be sent.

#include <string>
#include <vector>

#include "compare/WriteBack.h"

// "5 values written and read back equal" when everything arrived; otherwise
// a head line, one line per value ("005 = 8321: refused by the drive"), then
// the store's and the stop's lines.
std::vector<std::string> WriteBackResultLines(const WriteBack& write);

// What became of one value, in words.
std::string ItemState(const WriteBack::Item& item);

// The confirmation asked before a write: the values, and that the servo must be off.
std::string WriteConfirmation(const std::vector<WriteValue>& values);

// The addresses whose values did not arrive (not acknowledged, or read back
// other than sent, or not read back at all).
std::vector<std::string> AddressesNotArrived(const WriteBack& write);
