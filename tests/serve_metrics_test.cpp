// The server's metrics: endpoint labels from a bounded set, and answer
// times counted into cumulative buckets.
#include <gtest/gtest.h>

#include "serve/serve_metrics.h"

// The same path "/metrics" is labelled "metrics" when a route matched and "other" when none did.
// The label therefore comes from whether the server routed the request, not from the text the
// client sent, so clients cannot add labels of their own.
TEST(ServeMetrics, EndpointLabelsComeFromTheRoutesNotTheClient) {
  struct {
    const char* path;
    bool routed;
    const char* want;
  } cases[] = {
      {"/api/v1/system/2Abcqc3BOx42", true, "system"},
      {"/api/v1/sector/2Abc/children", true, "sector"},
      {"/api/v1/openapi.json", true, "openapi.json"},
      {"/api/v1/tiles/3/4/5.png", true, "tiles"},
      {"/healthz", true, "healthz"},
      {"/metrics", true, "metrics"},
      {"/", true, "explorer"},
      {"/app.js", true, "explorer"},
      {"/api/v1/anything-a-client-makes-up", false, "other"},
      {"/metrics", false, "other"},
  };
  // Each case goes through by value; the streamed path tells which row failed.
  for (auto c : cases) EXPECT_EQ(metrics_endpoint(c.path, c.routed), c.want) << c.path;
}

TEST(ServeMetrics, AnswerTimesFillCumulativeBuckets) {
  serve_metrics m;
  metrics_count(m, "system", 200, 0.0004);
  metrics_count(m, "system", 200, 0.003);
  metrics_count(m, "system", 404, 20);   // past the last bound: +Inf only
  metrics_count(m, "explorer", 200, -1);  // no time known: counted, no histogram
  const std::string text = metrics_text(m, metrics_gauges{});
  // The buckets are cumulative. 0.0004 is at most 0.0005, so that bucket counts 1, and 0.0025
  // still holds only that one. 0.003 first fits under 0.005, which brings it to 2. The 20 second
  // answer passes the 10 bound, so +Inf and the count reach 3.
  for (const char* line : {
           "kesh_http_requests_total{endpoint=\"system\",status=\"200\"} 2\n",
           "kesh_http_requests_total{endpoint=\"system\",status=\"404\"} 1\n",
           "kesh_http_requests_total{endpoint=\"explorer\",status=\"200\"} 1\n",
           "kesh_http_request_duration_seconds_bucket{endpoint=\"system\",le=\"0.0005\"} 1\n",
           "kesh_http_request_duration_seconds_bucket{endpoint=\"system\",le=\"0.0025\"} 1\n",
           "kesh_http_request_duration_seconds_bucket{endpoint=\"system\",le=\"0.005\"} 2\n",
           "kesh_http_request_duration_seconds_bucket{endpoint=\"system\",le=\"10\"} 2\n",
           "kesh_http_request_duration_seconds_bucket{endpoint=\"system\",le=\"+Inf\"} 3\n",
           "kesh_http_request_duration_seconds_count{endpoint=\"system\"} 3\n",
       })
    EXPECT_NE(text.find(line), std::string::npos) << line;
  // The explorer answer with time -1 appears in requests_total only, so no duration count line
  // exists for it.
  EXPECT_EQ(text.find("duration_seconds_count{endpoint=\"explorer\""), std::string::npos);
}
