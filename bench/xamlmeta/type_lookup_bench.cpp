// What the markup framework pays per lookup while loading the page and
// evaluating bindings.
#include <benchmark/benchmark.h>

#include "xamlmeta/xaml_type_info_provider.h"

namespace {

using XamlTypeInfo::InfoProvider::XamlTypeInfoProvider;

constexpr const char* kTypeName = "OrvaneTouchpad.DeviceInformationDisplay";

// The type is held, so every lookup is served from the cache.
void CachedTypeLookup(benchmark::State& state) {
  auto provider = std::make_shared<XamlTypeInfoProvider>();
  auto held = provider->FindTypeByName(kTypeName);
  for (auto _ : state) benchmark::DoNotOptimize(provider->FindTypeByName(kTypeName));
}
BENCHMARK(CachedTypeLookup);

// Nothing holds the type between lookups, so each one builds it again with
// its base type.
void UncachedTypeLookup(benchmark::State& state) {
  auto provider = std::make_shared<XamlTypeInfoProvider>();
  for (auto _ : state) benchmark::DoNotOptimize(provider->FindTypeByName(kTypeName));
}
BENCHMARK(UncachedTypeLookup);

// The longest type name, built afresh: the length index keeps the row
// search to the one row of that length.
void UncachedLongestNameLookup(benchmark::State& state) {
  auto provider = std::make_shared<XamlTypeInfoProvider>();
  for (auto _ : state)
    benchmark::DoNotOptimize(provider->FindTypeByName(
        "Windows.Foundation.Collections.IVectorView`1<Windows.Devices.Enumeration.DeviceInformationKind>"));
}
BENCHMARK(UncachedLongestNameLookup);

void MemberLookup(benchmark::State& state) {
  auto provider = std::make_shared<XamlTypeInfoProvider>();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        provider->FindMemberByLongName("OrvaneTouchpad.DeviceInformationDisplay.GlyphBitmapImage"));
}
BENCHMARK(MemberLookup);

// A binding's usual path: the type, then its member by short name.
void MemberThroughType(benchmark::State& state) {
  auto provider = std::make_shared<XamlTypeInfoProvider>();
  auto type = provider->FindTypeByName(kTypeName);
  for (auto _ : state) benchmark::DoNotOptimize(type->GetMember("GlyphBitmapImage"));
}
BENCHMARK(MemberThroughType);

}  // namespace

BENCHMARK_MAIN();
