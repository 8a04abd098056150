/*
 * Gives each source kind its display name, and a file side a title made from its file name.
 */
#include "compare/CompareSource.h"

#include "compare/CompareTexts.h"

std::string SourceKindName(SourceKind kind) {
    switch (kind) {
        case SourceKind::Drive:
            return CompareText::Drive;
        case SourceKind::File:
            return CompareText::File;
        case SourceKind::Defaults:
            return CompareText::Defaults;
        case SourceKind::StoreWindow:
            return CompareText::Store;
    }
    // Reached only by a value outside the four kinds.
    return {};
}

std::string SourceTitle(SourceKind kind, const std::string& fileName) {
    // For example, File with "a.pf" gives "File: a.pf", and File with an empty name gives just
    // "File".
    if (kind != SourceKind::File || fileName.empty()) return SourceKindName(kind);
    return CompareText::FilePrefix + fileName;
}
