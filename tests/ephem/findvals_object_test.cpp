// The standalone object findvals.o: it defines findvals alone, takes const_ from the program,
// and works when linked with the library's const_.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>

#include "celkit/ephemeris.h"
#include "ephem/ephem_test_support.h"

namespace {

using namespace ephem_test;

// Symbols of the object as nm lists them: defined global ones, and undefined ones.
struct Symbols {
  std::set<std::string> defined, undefined;
};
Symbols symbols_of(const std::string& object) {
  Symbols s;
  FILE* nm = ::popen((std::string(NM_PROGRAM) + " " + object).c_str(), "r");
  char line[512];
  while (nm != nullptr && std::fgets(line, sizeof line, nm) != nullptr) {
    char type = 0;
    char name[400] = {};
    if (std::sscanf(line, "%*s %c %399s", &type, name) == 2 && std::isupper(static_cast<unsigned char>(type)) &&
        type != 'U') {
      s.defined.insert(name);
    } else if (std::sscanf(line, " U %399s", name) == 1) {
      s.undefined.insert(name);
    }
  }
  if (nm != nullptr) ::pclose(nm);
  return s;
}

TEST(FindvalsObject, DefinesFindvalsAloneAndLeavesConstUndefined) {
  const Symbols s = symbols_of(FINDVALS_OBJECT);
  EXPECT_EQ(s.defined, std::set<std::string>{"findvals"});
  EXPECT_EQ(s.undefined.count("const_"), 1u);
}

class FindvalsObjectLinked : public InTempDir {};

TEST_F(FindvalsObjectLinked, UsesTheLibrarysConst) {
  // This program's findvals is the object's, its const_ the library's.
  Dl_info own{}, library{};
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(&findvals), &own), 0);
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(&const_), &library), 0);
  EXPECT_EQ(std::string(own.dli_fname).find("libcelkit_ephem"), std::string::npos) << own.dli_fname;
  EXPECT_NE(std::string(library.dli_fname).find("libcelkit_ephem"), std::string::npos) << library.dli_fname;

  write_ephemeris(standard_header());
  in_fresh_process([] {
    std::array<double, 3> found{};
    findvals("GMS   GM10  TWICE ", 3, found.data());
    EXPECT_EQ(found, (std::array<double, 3>{2.9591e-4, 0.0, 1.0}));
  });
}

}  // namespace
