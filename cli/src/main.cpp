#include <cstdio>

int main() {
  std::fputs("fenwold - local food trade on Nostr\n", stdout);
  return 0;
}
