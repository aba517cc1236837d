// textio_probe OP...: a small program that reads standard input and writes standard output
// through the text facility, one operation per argument, so that tests can check whole
// sessions: the exact output, the error line and the exit status.
//   dN   read N doubles, write them free-form (shortest form, blank separated)
//   i    read an integer, write it free-form
//   l    read a logical, write T or F free-form
//   sN   read a line into N characters, write it free-form between brackets
//   f    read a format line
//   wN   write 1, 2, ..., N with that format
//   t    write the text item "abc" with that format
//   h    write the header line "('# k_gauss = ', e22.16)" with 0.01720209895
//   nN   write the integer N free-form
//   b    write 1.0 with the fixed format "(e25.0)", which is unusable

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "celkit/textio.h"

int main(int argc, char** argv) {
  using namespace celkit::text;
  Reader in;
  Writer out;
  std::optional<Format> format;
  for (int k = 1; k < argc; ++k) {
    const std::string op = argv[k];
    const int n = op.size() > 1 ? std::atoi(op.c_str() + 1) : 0;
    switch (op[0]) {
      case 'd': {
        std::vector<double> v(static_cast<std::size_t>(n));
        in.read(v);
        std::string line;
        for (double x : v) {
          char buf[32];
          if (!line.empty()) line += ' ';
          line.append(buf, std::to_chars(buf, buf + sizeof buf, x).ptr);
        }
        out.write_free(line);
        break;
      }
      case 'i': out.write_free(in.read_int()); break;
      case 'l': out.write_free(in.read_logical() ? "T" : "F"); break;
      case 's': {
        std::vector<char> text(static_cast<std::size_t>(n));
        in.read_line(text);
        std::string shown(1, '[');
        shown.append(text.begin(), text.end());
        shown += ']';
        out.write_free(shown);
        break;
      }
      case 'f': format.emplace(in.read_format()); break;
      case 'w': {
        std::vector<double> v;
        for (int i = 1; i <= n; ++i) v.push_back(i);
        out.write(*format, v);
        break;
      }
      case 't': out.write(*format, {"abc"}); break;
      case 'h': out.write(Format("('# k_gauss = ', e22.16)"), {0.01720209895}); break;
      case 'n': out.write_free(n); break;
      case 'b': out.write(Format("(e25.0)"), {1.0}); break;
      default: return 2;
    }
  }
  return 0;
}
