#pragma once
// Where one side of a comparison comes from, and how that side is named in
// the table's header, the CSV and the report.

#include <array>
#include <string>

enum class SourceKind { Drive, File, Defaults, StoreWindow };

inline constexpr std::array kSourceKinds{SourceKind::Drive, SourceKind::File, SourceKind::Defaults,
                                         SourceKind::StoreWindow};

// "Drive", "File", "Defaults", "Store window".
std::string SourceKindName(SourceKind kind);
// The kind's name, or "File: name.pf" for a file.
std::string SourceTitle(SourceKind kind, const std::string& fileName);
