// The placements of grafici/posa: dots of a beeswarm column and labels over
// segments never meet, and stay within their bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "grafici/posa.hpp"
#include "grafici/svg.hpp"
#include "support/text_boxes.hpp"

namespace {

TEST(Sciame, EqualValuesStandSideBySideWithinTheColumnAndNoDotsMeet) {
    const double raggio = 3.0;
    grafici::Sciame sciame(raggio, 100.0, 140.0);
    std::vector<std::pair<double, double>> messi;
    for (int k = 0; k < 5; ++k) {
        messi.emplace_back(sciame.colloca(120.0, 50.0), 50.0);  // five equal values
    }
    messi.emplace_back(sciame.colloca(10.0, 80.0), 80.0);  // left of the column
    for (std::size_t a = 0; a < messi.size(); ++a) {
        EXPECT_GE(messi[a].first, 100.0 + raggio) << a;
        EXPECT_LE(messi[a].first, 140.0 - raggio) << a;
        for (std::size_t b = a + 1; b < messi.size(); ++b) {
            EXPECT_GE(
                std::hypot(messi[a].first - messi[b].first, messi[a].second - messi[b].second),
                2 * raggio - 0.5)
                << a << " " << b;
        }
    }
}

TEST(Etichette, LabelsThatDoNotFitGoAboveAndNoneMeet) {
    grafici::Svg svg(400, 200);
    grafici::Etichette etichette(svg, 100, 0, 400);
    etichette.metti(0, 200, "V1 20.0 ms");  // fits inside its segment
    etichette.metti(200, 203, "C 0.3 ms");  // three that do not, side by side
    etichette.metti(203, 206, "V2 0.3 ms");
    etichette.metti(206, 209, "V3 0.3 ms");
    const std::vector<test_support::Label> messe = test_support::labels_of(svg.testo());
    ASSERT_EQ(messe.size(), 4u);
    for (std::size_t a = 0; a < messe.size(); ++a) {
        EXPECT_GE(messe[a].box.sinistra, 0.0) << messe[a].text;
        EXPECT_LE(messe[a].box.destra, 400.0) << messe[a].text;
        for (std::size_t b = a + 1; b < messe.size(); ++b) {
            EXPECT_FALSE(grafici::si_sovrappongono(messe[a].box, messe[b].box))
                << messe[a].text << " / " << messe[b].text;
        }
    }
}

}  // namespace
