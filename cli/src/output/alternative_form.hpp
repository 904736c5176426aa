#pragma once

// How one result alternative is rendered, specialised per alternative in
// its family's forms header:
//   render        the family renderer of the human text;
//   details       the alternative's own Details rows (verbose and trace);
// and, only where the alternative has them:
//   items         the list written one NDJSON line per item;
//   quiet_line    the single line of quiet output, when the view has one;
// and, for a view whose list is written into text while the view is made
// (a list too long to hold as records):
//   streamed_list  its JSON texts (streamed_list.hpp), in place of items;
//   render_around_middle and cleaned_middle  the human text before and
//                 after the list and the list's cleaned text, in place of
//                 render.
namespace fenwold::output {

template <class Alternative>
struct AlternativeForm;

}  // namespace fenwold::output
