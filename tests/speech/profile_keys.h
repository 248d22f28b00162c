// Names of the profile keys the block tests set: each the number a block reads its
// setting under, named as the block names it when it reads it.
#pragma once

#include "common/types.h"

namespace profile {

// Numbers repeat between blocks: 2 is also BUFFER_SIZE and DCTLIFT_NCEP. A number therefore
// identifies a setting only together with the block that reads it, and these constants cannot
// serve as distinct cases of one switch.
constexpr u16 ACNE_CIRCBUFLEN = 2;
constexpr u16 ACNE_MAXSILENCEGAP = 6;
constexpr u16 ACNE_NBRFRAMESFORSTABLECMS = 5;
constexpr u16 ACNE_PREMASKWRTNOISE = 3;
constexpr u16 ACNE_PREMASKWRTPEAK = 4;
constexpr u16 ACTUAL_SAMPLE_FREQUENCY = 2;
constexpr u16 BUFFER_LENGTH = 1;
constexpr u16 BUFFER_SIZE = 2;
// The list is ordered by name, not number, so this group runs 4, 3, 2, 1. Look at a group's values
// before picking a free one.
constexpr u16 DCTLIFT_FIRSTBAND = 4;
constexpr u16 DCTLIFT_HALFCYCLE = 3;
constexpr u16 DCTLIFT_NCEP = 2;
constexpr u16 DCTLIFT_NLOGPOWER = 1;
constexpr u16 DISTCALC_ANYSPEECHPENALTY = 30;
constexpr u16 DISTCALC_FRAMESTOBULK = 19;
constexpr u16 DISTCALC_REJECTIONPENALTY = 31;
// Equal to DPSCOREUW_INITNBRPHENOMS, but also to DISTCALC_FRAMESTOBULK, so an equal number does
// not imply the same setting.
constexpr u16 DPGENUW_INITNBRPHENOMS = 19;
constexpr u16 DPGENUW_UWPHENOMETRANSPENAL = 20;
constexpr u16 DPGENUW_UWWORDTRANSPENAL = 35;
constexpr u16 DPSCOREUW_INITNBRPHENOMS = 19;
constexpr u16 DYNPROG_MAX_NBRCODEBOOKS = 15;
constexpr u16 ENGINE_INPUT_SAMPLEFREQUENCY = 4;
constexpr u16 ENGINE_NBR_SAMPLES_PER_FRAME = 3;
constexpr u16 FFTMOD_ENERGYFLOOR = 5;
constexpr u16 FFTMOD_FFTN = 4;
constexpr u16 FFTMOD_LOG_E_CALC = 7;
constexpr u16 FFTMOD_LOWEREDGEFORLOGE = 1;
constexpr u16 FFTMOD_UPPEREDGEFORLOGE = 2;
constexpr u16 FFTMOD_WINDOWINLENGTH = 6;
constexpr u16 FRAME_DURATION = 9;
constexpr u16 GENDERFILTER_IODIMENSION = 2;
constexpr u16 GENDERFILTER_NRINPUTS = 1;
constexpr u16 GENDER_FIRST_ELEMENT = 5;
constexpr u16 GENDER_INPUT_VECTOR_SIZE = 6;
// Shares 1 with INPUT_FREQUENCY; the similar prefix does not make them one numbering.
constexpr u16 INPUTFRAME_SAMPLELENGTH = 1;
constexpr u16 INPUT_FREQUENCY = 1;
constexpr u16 INPUT_SAMPLE_FREQUENCY = 2;
constexpr u16 LOOKAHEAD_LOOKAHEAD = 1;
constexpr u16 LOOKAHEAD_SPAN = 2;
constexpr u16 MAXIMUM_PITCH = 2;
constexpr u16 MEDIAN_FILTER_LENGTH = 1;
constexpr u16 MEL_FIRST_BAND = 5;
constexpr u16 MEL_FNYQUIST = 2;
constexpr u16 MEL_NBR_INPUT_BANDS = 3;
constexpr u16 MEL_NBR_OUTPUT_BANDS = 4;
constexpr u16 MINIMUM_PITCH = 3;
constexpr u16 PITCHDP_BUF_LENGTH = 4;
constexpr u16 PITCHDP_BUF_OVERLAP = 5;
constexpr u16 PITCHWINDOW_TIMELENGTH = 2;
constexpr u16 PTS_PER_OCTAVE = 4;
constexpr u16 QUE_NBR_TO_JUMPBACK = 4;
// The three band ends are consecutive, so band n has key 31 + n for n from 0 to 2.
constexpr u16 SPECSUB_END_OF_BAND_0 = 31;
constexpr u16 SPECSUB_END_OF_BAND_1 = 32;
constexpr u16 SPECSUB_END_OF_BAND_2 = 33;
constexpr u16 SPECSUB_FIRSTBANDENERGY = 6;
constexpr u16 SPECSUB_GAINFLOOR = 2;
constexpr u16 SPECSUB_LAMBDASNR = 7;
constexpr u16 SPECSUB_NBR_FREQ_BANDS = 30;
constexpr u16 SPECSUB_OVERESTIMFACTOR = 3;
// Input n has key 1 + n for n of 0 and 1 only. The next number, 3, is already
// STACKER_NBR_OF_INPUTS, so a further input could not continue the run.
constexpr u16 STACKER_INPUTDIMENSION_0 = 1;
constexpr u16 STACKER_INPUTDIMENSION_1 = 2;
constexpr u16 STACKER_NBR_OF_INPUTS = 3;
constexpr u16 STATIONARITY_DELAY = 1;
constexpr u16 STATIONARITY_THRESHOLD = 2;
// Name order puts the maximum first although its number is the higher one. The same holds for the
// HIGH and LOW pairs below: 9 and 8, then 13 and 12.
constexpr u16 TRIGGERLR_EXTSENS_MAX = 19;
constexpr u16 TRIGGERLR_EXTSENS_MIN = 18;
constexpr u16 TRIGGERLR_HIGHLRTHRESHOLD = 9;
constexpr u16 TRIGGERLR_LOGEHIGH = 13;
constexpr u16 TRIGGERLR_LOGELOW = 12;
constexpr u16 TRIGGERLR_LOWLRTHRESHOLD = 8;
constexpr u16 TRIGGERLR_MAXJUMPBACK = 4;
constexpr u16 TRIGGERLR_MAXSILENCEGAP = 3;
constexpr u16 TRIGGERLR_NBHISTOBINS = 14;
constexpr u16 TRIGGERLR_NOISESENSITIVITY = 6;
constexpr u16 TRIGGERLR_TSCOUNT = 17;
constexpr u16 UNDERSAMPLER_FREQUENCY = 3;
constexpr u16 VAD_CHECKABNORMAL = 42;
constexpr u16 VAD_FARTALK = 39;
constexpr u16 VAD_INITSIGNALRANGE = 36;
constexpr u16 VAD_LNDB0 = 43;
constexpr u16 VAD_NBRINPUTS = 45;
constexpr u16 VAD_OUTPUTLEVELS = 37;
constexpr u16 VAD_SENSITIVITY = 13;
constexpr u16 VAD_TIMEOUT = 40;
// Stands outside the name order, at the end of its group, and has the highest number in the list.
constexpr u16 VAD_9100_MODE = 46;
constexpr u16 VQ_MAX_INPUTDIMENSION = 1;
constexpr u16 VQ_MAX_NBRCODEBOOKS = 2;
constexpr u16 WINDOW_WINDOWLENGTH = 2;

}  // namespace profile
