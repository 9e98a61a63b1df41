/*
 * Ties a callback target, a request and its response together by reference counts: each holder
 * retains what it points to and releases it when destroyed, so a response keeps its request alive.
 */
#include "rook/network/HttpRequest.h"

#include "rook/network/HttpResponse.h"

namespace rook {
namespace network {

HttpRequest::~HttpRequest()
{
    if (_target)
        _target->release();
}

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector)
{
    setRetained(_target, target);
    _selector = selector;
}

HttpResponse::HttpResponse(HttpRequest* request) : _request(request)
{
    if (_request)
        _request->retain();
}

HttpResponse::~HttpResponse()
{
    if (_request)
        _request->release();
}

} // namespace network
} // namespace rook
