#pragma once

#include <string>
#include <string_view>

namespace textmantle {

// The plain text of a rich-text (RTF) document, as a rich-text edit shows it: paragraphs
// separated by CR LF, formatting dropped.
//
// - \par and \line both end a line with CR LF: plain text has no other line break. \row does
//   the same and \cell gives a tab, so tables stay readable.
// - The document's last paragraph mark is its closing mark, as in a rich-text edit, so a
//   final \par adds no line break.
// - \'hh is read in the code page of the current font (\fcharset or \cpg in the font table),
//   else of the document (\ansicpg); a page we do not have counts as Windows-1252.
// - Bytes >= 0x80 written as they are count as UTF-8 when the whole source is valid UTF-8,
//   else as bytes of that code page: the same rule by which texts are kept in 8 bits.
// - Destinations without visible text (tables, pictures, headers, field instructions, list
//   numbering, {\* ...} groups) are skipped; an \object shows only its \result.
// - A document may also open with the bare word "urtf" in place of \rtf.
//
// Malformed input never fails: a cut source gives the text read so far, unbalanced braces
// are tolerated, parameters saturate, a \'h without its second digit is dropped. Time is
// linear in the size of the source.
std::u16string RtfToPlainText(std::string_view rtf);

}  // namespace textmantle
