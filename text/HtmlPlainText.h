#pragma once

#include <string>
#include <string_view>

namespace textmantle {

// The readable text of HTML source (UTF-8), for the applications that take plain text only:
// tags and comments dropped, script and style with their content; the common entities
// decoded (&amp; &lt; &gt; &quot; &apos; &nbsp; &#NN; &#xNN;, others kept as written); white
// space collapsed to one space as a browser shows it, but kept inside <pre>; <br> and the end
// of each p, div, li, tr and h1–h6 a line break. Line breaks are CR LF; none at the end.
std::string PlainTextOfHtml(std::string_view html);

}  // namespace textmantle
