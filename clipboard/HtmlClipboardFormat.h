#pragma once

// Windows' "HTML Format" (CF_HTML): a header of "Name:value" lines whose StartHTML, EndHTML,
// StartFragment and EndFragment give byte offsets into the block, then the HTML as UTF-8, its
// copied part between the comments <!--StartFragment--> and <!--EndFragment-->.

#include <optional>
#include <string>
#include <string_view>

namespace textmantle {

// The HTML of a block's text: StartHTML to EndHTML, or the fragment alone where the header
// gives no HTML part (-1); nullopt when it gives neither within the block.
std::optional<std::string> HtmlOfHtmlFormat(std::string_view block);

// The block's text for html, which is its HTML part whole: its fragment lies between the two
// comments where html has them (an HTML part that came from "HTML Format"), else it is all of it.
std::string HtmlFormatOf(std::string_view html);

}  // namespace textmantle
