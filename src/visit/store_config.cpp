#include "visit/store_config.h"

// Placeholder until the store configuration lands.
namespace kram {
std::optional<StoreConfig> parse_store_config(std::string_view) { return {}; }
int read_store_config() { return 1; }
}  // namespace kram
