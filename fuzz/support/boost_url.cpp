// Boost.URL's compiled part, built with the fuzz targets' standard library.
#include <boost/url/src.hpp>
