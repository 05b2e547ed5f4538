/*
 * Joins the needed size and then the current one into a single line of text.
 */
#include "screen/size_notice.hpp"

namespace textscreen {

std::string size_notice(int cols, int rows) {
  return "画面が小さすぎます（" + std::to_string(kNeededCols) + "x" + std::to_string(kNeededRows) +
         " 以上が必要、いまは " + std::to_string(cols) + "x" + std::to_string(rows) + "）";
}

}  // namespace textscreen
