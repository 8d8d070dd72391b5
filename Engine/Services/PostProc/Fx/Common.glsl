
// The sine by reduction to one period and the cosine polynomial, the one
// the distortion's waves and the occlusion's noise are defined with.
float WaveSin(float a) {
    float x = a - 1.5707964;
    x -= 6.2831855 * floor(x * 0.15915494 + 0.5);
    float q = x * x;
    return 1.0 + q * (-0.5 + q * (0.04166664 + q * (-0.00138884 + q * (2.47609e-05 + q * -2.523985e-07))));
}
