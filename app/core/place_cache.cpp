/*
 * Empties both lists and releases their memory by swapping each with an empty vector.
 */
#include "core/place_cache.h"

void PlaceCache::Clear()
{
    std::vector<PlaceListEntry>().swap(sortedPlaces);
    std::vector<PlaceListEntry>().swap(indexedPlaces);
    sortedLoaded = false;
    indexedLoaded = false;
}
