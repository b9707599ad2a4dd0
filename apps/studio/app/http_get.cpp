/*
 * Fetches a URL as text with one blocking libcurl transfer per call. Each call makes its own
 * handle, collects the response in a string and returns either that or an error text.
 */
#include "app/http_get.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace vorelle::app {

void init_curl_once() {
  static std::once_flag once;
  // Threads that arrive together wait here until the set-up has finished.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

vl::Result<std::string, std::string> http_get_text(const std::string& url, const std::string& user_agent,
                                                   long timeout_s) {
  init_curl_once();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return vl::Err(std::string("the HTTP client could not start"));
  std::string body;
  char error[CURL_ERROR_SIZE] = {};
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_USERAGENT, user_agent.c_str());
  curl_easy_setopt(h, CURLOPT_TIMEOUT, timeout_s);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  // Makes a status of 400 or above an error instead of returning the error page as the body.
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  // Keeps libcurl from using signals for timeouts, which is unsuitable in a program with threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  // The plus turns the lambda into the plain function pointer that a variadic call needs;
  // returning any count other than s * n would abort the transfer.
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, +[](char* d, std::size_t s, std::size_t n, void* out) {
    static_cast<std::string*>(out)->append(d, s * n);
    return s * n;
  });
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
  const CURLcode code = curl_easy_perform(h);
  // The buffer can stay empty on a failure, so the code's general text stands in.
  if (code != CURLE_OK) return vl::Err(std::string(error[0] ? error : curl_easy_strerror(code)));
  return body;
}

}  // namespace vorelle::app
