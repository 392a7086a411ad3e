// The redirect policy of router requests: which answers are followed, how far, and when the
// login goes along.
#pragma once

#include "platform/http_transport.h"

namespace routerdesk {

// Sends `request` and follows every 3xx answer whose Location the transport resolved to an http
// or https URL, at most kMaxRedirects times; a chain longer than that fails as `other`. A 3xx
// without such a Location is the answer, body and all.
//
// The Authorization line goes along only while every hop stays with the first request's scheme,
// host and port. Once a hop has left, the line stays off for the rest of the chain, even when a
// later Location points back at the router: a host that is not the router chose that address,
// and the router would take whatever it asks for as the owner's own request.
HttpResponse getFollowingRedirects(HttpTransport& transport, const HttpRequest& request);

}  // namespace routerdesk
