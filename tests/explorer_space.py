"""The explorer's 3D view and "nearest ..." in headless Chromium.

Usage: explorer_space.py BASE_URL KESH_CLI SERVER_PID SHOT_DIR (as
explorer_test.py, whose helpers it uses). Checks that the page comes
without the 3D view's scripts and says so in words when they cannot be
loaded; opens the 3D view of CODE at
20 ly from the system panel: every system of `kesh-cli near` drawn, the
canvas not blank, a point hovered (its code and what its star is) and
clicked (its panel, a system within 20 ly), the keys and a finger; finds
the nearest black hole through the panel against `kesh-cli nearest`; rings
a near search's matches; draws a route in 3D with its jump lengths against
`kesh-cli route` and opens its link; times the view of 50 ly.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from explorer_test import (BASE, CODE, TO, JUMP, api, check, cli_json, finish, in_browser,  # noqa: E402
                           near_habitable, plan_route, shot, sys_code, wait)
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402



def next_frame(drv):
    drv.execute_script("return new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")


def drawn(drv):
    return drv.execute_script("const s = window.kesh.space; return !!(s.open && s.drawnMs);")


def pick_and_turn(drv, radius):
    # Printed: the time to find the point under the pointer, and to draw a turn.
    pick, turn = drv.execute_script("""
        const v = window.kesh.space.open, t0 = performance.now();
        for (let i = 0; i < 20; i++) v.codeAt(300 + i, 300);
        const t1 = performance.now();
        v.key({ key: 'ArrowLeft' });
        return new Promise(r => requestAnimationFrame(() => requestAnimationFrame(
          () => r([(t1 - t0) / 20, performance.now() - t1]))));""")
    print("     at %d ly: the point under the pointer found in %.1f ms; a turn drawn in %.0f ms" % (radius, pick, turn))


def open_space(drv, how):
    # how() asks for a view; waits for its first frame.
    drv.execute_script("window.kesh.space.drawnMs = 0;")
    how()
    wait(drv, drawn, 60, "the 3D view drawn")
    return drv.execute_script("const s = window.kesh.space; return [s.drawnMs, s.answered, s.builtMs, s.stagedMs];")


def space_not_loaded(drv):
    # The page comes without the 3D view's scripts; when they cannot be
    # loaded, it says so in words and the address keeps no 3D view.
    names = drv.execute_script("return performance.getEntriesByType('resource').map(e => e.name)")
    check(not [n for n in names if "space" in n or "three" in n],
          "the 3D view's scripts are not loaded with the page: %s" % [n for n in names if "space" in n or "three" in n])
    drv.execute_cdp_cmd("Network.enable", {})
    drv.execute_cdp_cmd("Network.setBlockedURLs", {"urls": ["*/space.js"]})
    try:
        drv.find_element(By.ID, "open-space").click()
        wait(drv, lambda d: d.find_element(By.ID, "message").is_displayed(), what="the 3D view's failure said")
        text = drv.find_element(By.ID, "message").text
        check(text.startswith("The 3D view could not be loaded.\n") and "d3=" not in drv.current_url,
              "the 3D view's scripts not loaded: %r at %s" % (text, drv.current_url))
    finally:
        drv.execute_cdp_cmd("Network.setBlockedURLs", {"urls": []})
    drv.find_element(By.ID, "message").click()  # hides it


def space_view(drv):
    near = cli_json("near", CODE, "--radius", "20")
    codes = {s["code"]: s for s in near["systems"]}
    ms, answered, _, _ = open_space(drv, lambda: drv.find_element(By.ID, "open-space").click())
    print("     3D view of 20 ly, %d systems, three.js loaded first: %.0f ms to the first frame (answer in at %.0f ms)"
          % (len(codes) + 1, ms, answered))
    check("#d3=" in drv.current_url or "&d3=" in drv.current_url, "the URL holds the 3D view")
    shown = drv.execute_script("return window.kesh.space.open.data.systems.code")
    check(shown[0] == CODE and sorted(shown[1:]) == sorted(codes),
          "the view draws %s and the %d systems of kesh-cli near 20 ly" % (CODE, len(codes)))
    status = drv.find_element(By.ID, "space-status").text
    check(status.startswith("{:,} systems within 20 ly".format(len(codes) + 1)), "its status: " + status)
    lit, total = drv.execute_script("return window.kesh.space.open.pixels()")
    check(lit > 2000, "the canvas is not blank: %d of %d pixels lit" % (lit, total))
    legend = drv.execute_script("return document.getElementById('space-legend').textContent")
    check("white dwarf" in legend and "main sequence" in legend, "the legend says what the stars are")
    shot(drv, "space")
    pick_and_turn(drv, 20)

    # A point clear of the others, the bar and the legend (the view zoomed in
    # to spread them): hovered, then clicked.
    for _ in range(3):
        drv.execute_script("window.kesh.space.open.key({key: '+'})")
    next_frame(drv)
    w, h = drv.execute_script("const s = document.getElementById('space-stage'); return [s.clientWidth, s.clientHeight]")
    pts = drv.execute_script("return window.kesh.space.open.onScreen()")
    free = [p for p in pts if p["code"] != CODE and 340 < p["x"] < w - 20 and 120 < p["y"] < h - 40 and
            all((p["x"] - q["x"]) ** 2 + (p["y"] - q["y"]) ** 2 > 10 ** 2 for q in pts if q is not p)]
    check(free, "a point stands alone on the screen (%d of %d)" % (len(free), len(pts)))
    if not free:
        return
    p = free[0]
    canvas = drv.find_element(By.CSS_SELECTOR, "#space-stage canvas")
    size = canvas.size
    ActionChains(drv).move_to_element_with_offset(canvas, int(round(p["x"] - size["width"] / 2)),
                                                  int(round(p["y"] - size["height"] / 2))).perform()
    wait(drv, lambda d: d.find_element(By.ID, "space-tip").is_displayed(), what="the 3D tooltip")
    tip = drv.find_element(By.ID, "space-tip").text
    other = cli_json("system", p["code"])
    check(tip.startswith(p["code"]) and other["star"]["description"][0] in tip,
          "hovering names the system and what its star is (%s): %r" % (other["star"]["description"][0], tip))
    ActionChains(drv).click().perform()
    wait(drv, lambda d: sys_code(d) == p["code"], what="the clicked point's panel")
    check(p["code"] in codes and abs(codes[p["code"]]["distance"] - p["distance"]) < 1e-9,
          "the click selected %s, %.2f ly away, a system within 20 ly by kesh-cli near" % (p["code"], p["distance"]))
    check(drv.find_element(By.ID, "space").is_displayed(), "the 3D view stays open beside the panel")

    # Keys: the left arrow turns the view, + zooms, Esc closes it.
    before = drv.execute_script("return window.kesh.space.open.screenOf(arguments[0])", CODE)
    far = drv.execute_script("return window.kesh.space.open.screenOf(arguments[0])", p["code"])
    canvas.send_keys(Keys.ARROW_LEFT)
    next_frame(drv)
    after = drv.execute_script("return window.kesh.space.open.screenOf(arguments[0])", p["code"])
    centre = drv.execute_script("return window.kesh.space.open.screenOf(arguments[0])", CODE)
    check(after != far and abs(before[0] - centre[0]) + abs(before[1] - centre[1]) < 0.5,
          "the left arrow turns the view round its centre (%s to %s, the centre %s to %s)" % (far, after, before, centre))
    canvas.send_keys("+")
    next_frame(drv)
    zoomed = drv.execute_script("return window.kesh.space.open.screenOf(arguments[0])", p["code"])
    check(zoomed and after and abs(zoomed[0] - before[0]) + abs(zoomed[1] - before[1]) >
          abs(after[0] - before[0]) + abs(after[1] - before[1]), "+ zooms in")
    # One finger dragged across turns it too (touch events, as a phone sends them).
    drv.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 2})
    r = drv.execute_script("const r = arguments[0].getBoundingClientRect(); return [r.left, r.top];", canvas)
    x0, y0 = r[0] + 200, r[1] + 300
    touch = [("touchStart", x0)] + [("touchMove", x0 + 20 * k) for k in range(1, 7)] + [("touchEnd", None)]
    for kind, x in touch:
        drv.execute_cdp_cmd("Input.dispatchTouchEvent",
                            {"type": kind, "touchPoints": [] if x is None else [{"x": x, "y": y0}]})
    next_frame(drv)
    touched = drv.execute_script("return window.kesh.space.open.screenOf(arguments[0])", p["code"])
    check(touched and abs(touched[0] - zoomed[0]) + abs(touched[1] - zoomed[1]) > 5,
          "a finger dragged across turns the view (%s to %s)" % (zoomed, touched))
    drv.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})
    canvas.send_keys(Keys.ESCAPE)
    wait(drv, lambda d: not d.find_element(By.ID, "space").is_displayed(), what="Esc closing the 3D view")
    check("d3=" not in drv.current_url, "and the URL no longer holds it")


def nearest(drv):
    want = cli_json("nearest", CODE, "--kind", "black hole")["systems"][0]
    drv.get(BASE + "/#sys=" + CODE + "&tab=system")
    wait(drv, lambda d: d.find_elements(By.ID, "nearest-form"), what="the nearest control")
    form = drv.find_element(By.ID, "nearest-form")
    form.find_element(By.CSS_SELECTOR, "select option[value='0']").click()
    check(form.find_element(By.TAG_NAME, "select").get_attribute("value") == "0" and
          "black hole" in form.text, "the control offers the nearest black hole")
    form.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
    wait(drv, lambda d: d.find_elements(By.ID, "nearest-answer") and sys_code(d) == want["code"], 60,
         "the nearest black hole opened")
    said = drv.find_element(By.ID, "nearest-answer").text
    check(want["code"] in said and ("%.2f ly" % want["distance"]) in said,
          "the nearest black hole from %s is kesh-cli nearest's %s: %r" % (CODE, want["code"], said))
    x, y = (v / 500 for v in want["pos"][:2])
    c = drv.execute_script("const c = window.kesh.map.getCenter(); return [c.lng, c.lat];")
    span = drv.execute_script("const b = window.kesh.map.getBounds(); return b.getEast() - b.getWest();")
    check(abs(c[1] - y) < span and abs(c[0] - x) < span, "the map flew to it")
    kinds = drv.find_elements(By.CSS_SELECTOR, "#stars td.what")
    check(kinds and kinds[0].text == "black hole", "its panel says black hole")
    shot(drv, "nearest")


def near_matches(drv):
    # Near, habitable only: its matches ringed in 3D among every system of its radius.
    want = [s["code"] for s in cli_json("near", CODE, "--habitable")["systems"]]
    near_habitable(drv)
    wait(drv, lambda d: d.find_elements(By.CSS_SELECTOR, "#near-out .space-near"), 60, "the near list")
    open_space(drv, lambda: drv.find_element(By.CSS_SELECTOR, "#near-out .space-near").click())
    got = drv.execute_script("return window.kesh.space.open.data.matches.code")
    check(got == want, "near's %d habitable matches ringed in 3D" % len(want))
    status = drv.find_element(By.ID, "space-status").text
    check(("%d near matches" % len(want)) in status, "and counted: " + status)


def route_and_50(drv):
    stops = cli_json("route", CODE, TO, "--jump", str(JUMP))["stops"]
    plan_route(drv)
    wait(drv, lambda d: d.find_elements(By.CSS_SELECTOR, "#route-out .space-route"), 120, "the route planned")
    open_space(drv, lambda: drv.find_element(By.CSS_SELECTOR, "#route-out .space-route").click())
    jumps = [e.text for e in drv.find_elements(By.CSS_SELECTOR, ".space-label.jump-label")]
    check(jumps == ["%.2f ly" % s["jump"] for s in stops[1:]],
          "the route in 3D with kesh-cli route's %d jump lengths" % (len(stops) - 1))
    codes = drv.execute_script("return window.kesh.space.open.data.route.code")
    check(codes == [s["code"] for s in stops], "through its stops")
    url = drv.current_url
    drv.get("about:blank")
    drv.get(url)  # the link brings the route and its 3D view back
    wait(drv, drawn, 120, "the 3D route from its link")
    check(drv.execute_script("return window.kesh.space.open.data.route.code") == codes and "d3w=route" in url,
          "the link of the 3D route opens it again")
    drv.find_element(By.ID, "close").click()  # the panel away: the whole view, closer
    for _ in range(3):
        drv.execute_script("window.kesh.space.open.key({key: '+'})")
    next_frame(drv)
    shot(drv, "space-route")

    # 50 ly: the answer asked for once before (so the server has it kept),
    # then the view timed from the radius sent to its first frame.
    n50 = len(api("near/%s?radius=50" % CODE)["systems"])
    drv.find_element(By.CSS_SELECTOR, "#tabs button[data-tab=system]").click()
    drv.execute_script("window.location.hash = '#sys=%s&tab=system'" % CODE)
    wait(drv, lambda d: sys_code(d) == CODE and d.find_elements(By.ID, "open-space"), what="the system panel")
    open_space(drv, lambda: drv.find_element(By.ID, "open-space").click())
    box = drv.find_element(By.ID, "space-radius")
    box.clear()
    box.send_keys("50")
    drv.execute_script("performance.clearResourceTimings()")
    ms, answered, built, staged = open_space(drv, lambda: box.send_keys(Keys.ENTER))
    count = drv.execute_script("return window.kesh.space.open.data.systems.code.length")
    got = drv.execute_script("const e = performance.getEntriesByType('resource').filter(e => e.name.includes('radius=50'));"
                             "return e.length ? [e[0].responseEnd - window.kesh.space.t0, e[0].encodedBodySize] : [0, 0];")
    # The whole time is the server's and the machine's as much as the page's:
    # printed; the page's own share, once the answer is in and parsed, is checked.
    print("     3D view of 50 ly, %d systems: %.0f ms from the radius sent to the first frame: the answer "
          "(%.1f MB) in at %.0f ms, parsed at %.0f ms, its columns at %.0f ms, the scene at %.0f ms"
          % (count, ms, got[1] / 1e6, got[0], answered, built, staged))
    check(count == n50 + 1, "the 50 ly view draws its %d systems" % (n50 + 1))
    pick_and_turn(drv, 50)
    check(ms - answered < 2000, "the page draws the 50 ly view in under 2 s once the answer is parsed (%.0f ms)"
          % (ms - answered))
    errors = [e for e in drv.get_log("browser") if e["level"] == "SEVERE"]
    check(not errors, "no console error %s" % errors[:3])


def main():
    def steps(drv):
        drv.set_script_timeout(60)
        drv.get(BASE + "/#sys=" + CODE + "&tab=system")
        wait(drv, lambda d: sys_code(d) == CODE, what="the system panel")
        space_not_loaded(drv)
        space_view(drv)
        nearest(drv)
        near_matches(drv)
        route_and_50(drv)
    in_browser(steps)
    finish("explorer 3D")


main()
