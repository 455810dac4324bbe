/*
 * Turns a built-in JSON list of medical questions into a tree of main questions and sub-questions,
 * fills it with stored answers, applies yes, no and tick changes, writes the answers back and
 * counts what is still open. The JSON is first flattened to NAME=value lines in a string list, and
 * the tree is read from those names. Stored answers sit in a second list, under names that contain
 * the question number. The tree must therefore be built before answers are loaded, and the row
 * flags set while answering decide which details are saved.
 */
#include "application/sections/core/section4g.h"

#include <nlohmann/json.hpp>

#include <chrono>

#include "foundation/logger.h"
#include "platform/textfmt.h"

namespace vx::section4g {

namespace {

// The questions of page 4G as the insurer words them (spelling included).
constexpr const char* kMedicalQuestions = R"4g([
{"code": "HART", "description": "Heart or blood circulation", "conditionType": "HART", "requiresMoreDetails": false, "questionNumber": "1", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "children": [
  {"code": "BLOD", "description": "High blood pressure", "conditionType": "HART", "requiresMoreDetails": false, "questionNumber": "1.1", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "CHOL", "description": "Raised cholesterol", "conditionType": "HART", "requiresMoreDetails": false, "questionNumber": "1.2", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "PALP", "description": "Palpitations", "conditionType": "HART", "requiresMoreDetails": false, "questionNumber": "1.3", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "ATAK", "description": "Heart attack", "conditionType": "HART", "requiresMoreDetails": false, "questionNumber": "1.4", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "MURM", "description": "Heart murmur", "conditionType": "HART", "requiresMoreDetails": false, "questionNumber": "1.5", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "FEVR", "description": "Rheumatic fever", "conditionType": "HART", "requiresMoreDetails": false, "questionNumber": "1.6", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "STRK", "description": "Stroke", "conditionType": "HART", "requiresMoreDetails": false, "questionNumber": "1.7", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "PROC", "description": "Any cardiac procedure", "conditionType": "HART", "requiresMoreDetails": false, "questionNumber": "1.8", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "PAIN", "description": "Chest pain", "conditionType": "HART", "requiresMoreDetails": false, "questionNumber": "1.9", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "ISCH", "description": "Ischaemic heart disease", "conditionType": "HART", "requiresMoreDetails": false, "questionNumber": "1.10", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "OTHR", "description": "Other", "conditionType": "HART", "requiresMoreDetails": true, "questionNumber": "1.11", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": true, "leaf": true}
]},
{"code": "LUNG", "description": "Respiratory and/or lung complaints", "conditionType": "LUNG", "requiresMoreDetails": false, "questionNumber": "2", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "children": [
  {"code": "ASMA", "description": "Asthma", "conditionType": "LUNG", "requiresMoreDetails": false, "questionNumber": "2.1", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "BRON", "description": "Bronchitis", "conditionType": "LUNG", "requiresMoreDetails": false, "questionNumber": "2.2", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "TUBE", "description": "Tuberculosis", "conditionType": "LUNG", "requiresMoreDetails": false, "questionNumber": "2.3", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "COUG", "description": "Coughing", "conditionType": "LUNG", "requiresMoreDetails": false, "questionNumber": "2.4", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "OTHR", "description": "Other", "conditionType": "LUNG", "requiresMoreDetails": true, "questionNumber": "2.5", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": true, "leaf": true}
]},
{"code": "STOM", "description": "Disorders of the digestive system, gall bladder, pancreas or liver", "conditionType": "STOM", "requiresMoreDetails": false, "questionNumber": "3", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "children": [
  {"code": "HEPA", "description": "Hepatitis A or Jaundice", "conditionType": "STOM", "requiresMoreDetails": false, "questionNumber": "3.1", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "HIAT", "description": "Hiatus hernia", "conditionType": "STOM", "requiresMoreDetails": false, "questionNumber": "3.2", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "GALL", "description": "Gall stones", "conditionType": "STOM", "requiresMoreDetails": false, "questionNumber": "3.3", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "HEPB", "description": "Hepatitis B,C or E", "conditionType": "STOM", "requiresMoreDetails": false, "questionNumber": "3.4", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "ULCR", "description": "Gastric ulcers", "conditionType": "STOM", "requiresMoreDetails": false, "questionNumber": "3.5", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "PANC", "description": "Pancreatitis", "conditionType": "STOM", "requiresMoreDetails": false, "questionNumber": "3.6", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "RECT", "description": "Rectal bleeding", "conditionType": "STOM", "requiresMoreDetails": false, "questionNumber": "3.7", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "OTHR", "description": "Other", "conditionType": "STOM", "requiresMoreDetails": true, "questionNumber": "3.8", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": true, "leaf": true}
]},
{"code": "URIN", "description": "Disorders of the kidneys, bladder or reproductive organs", "conditionType": "URIN", "requiresMoreDetails": false, "questionNumber": "4", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "children": [
  {"code": "KIDN", "description": "Kidney stones", "conditionType": "URIN", "requiresMoreDetails": false, "questionNumber": "4.1", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "BLAD", "description": "Bladder infection", "conditionType": "URIN", "requiresMoreDetails": false, "questionNumber": "4.2", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "BLOD", "description": "Blood in the urine", "conditionType": "URIN", "requiresMoreDetails": false, "questionNumber": "4.3", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "PROT", "description": "Protein in the urine", "conditionType": "URIN", "requiresMoreDetails": false, "questionNumber": "4.4", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "PROS", "description": "Prostate problems", "conditionType": "URIN", "requiresMoreDetails": false, "questionNumber": "4.5", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "OTHR", "description": "Other", "conditionType": "URIN", "requiresMoreDetails": true, "questionNumber": "4.6", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": true, "leaf": true}
]},
{"code": "NERV", "description": "Disorders of the central nervous system or mental disorders", "conditionType": "NERV", "requiresMoreDetails": false, "questionNumber": "5", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "children": [
  {"code": "BRAI", "description": "Brain disorders", "conditionType": "NERV", "requiresMoreDetails": false, "questionNumber": "5.1", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "EPIL", "description": "Epilepsy", "conditionType": "NERV", "requiresMoreDetails": false, "questionNumber": "5.2", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "BLAC", "description": "Blackouts", "conditionType": "NERV", "requiresMoreDetails": false, "questionNumber": "5.3", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "ACHE", "description": "Persistent migraine or headache", "conditionType": "NERV", "requiresMoreDetails": false, "questionNumber": "5.4", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "MULT", "description": "Multiple sclerosis", "conditionType": "NERV", "requiresMoreDetails": false, "questionNumber": "5.5", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "NEUR", "description": "Neuralgia", "conditionType": "NERV", "requiresMoreDetails": false, "questionNumber": "5.6", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "PARA", "description": "Parasthesia", "conditionType": "NERV", "requiresMoreDetails": false, "questionNumber": "5.7", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "PSYC", "description": "Consultation with psychiatrist or psychologist", "conditionType": "NERV", "requiresMoreDetails": false, "questionNumber": "5.8", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "DEPR", "description": "Depression, stress or anxiety", "conditionType": "NERV", "requiresMoreDetails": false, "questionNumber": "5.9", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "OTHR", "description": "Other", "conditionType": "NERV", "requiresMoreDetails": true, "questionNumber": "5.10", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": true, "leaf": true}
]},
{"code": "BONE", "description": "Problems with your spine, joints, bones, muscles, limbs or skin", "conditionType": "BONE", "requiresMoreDetails": false, "questionNumber": "6", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "children": [
  {"code": "GOUT", "description": "Gout", "conditionType": "BONE", "requiresMoreDetails": false, "questionNumber": "6.1", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "ARTH", "description": "Arthritis", "conditionType": "BONE", "requiresMoreDetails": false, "questionNumber": "6.2", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "RHEU", "description": "Rheumatism", "conditionType": "BONE", "requiresMoreDetails": false, "questionNumber": "6.3", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "PSOR", "description": "Psoriasis", "conditionType": "BONE", "requiresMoreDetails": false, "questionNumber": "6.4", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "DERM", "description": "Dermatitis", "conditionType": "BONE", "requiresMoreDetails": false, "questionNumber": "6.5", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "FRAC", "description": "Fractured/broken bones", "conditionType": "BONE", "requiresMoreDetails": false, "questionNumber": "6.6", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "BACK", "description": "Back problems", "conditionType": "BONE", "requiresMoreDetails": false, "questionNumber": "6.7", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "NECK", "description": "Neck problems", "conditionType": "BONE", "requiresMoreDetails": false, "questionNumber": "6.8", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "DISC", "description": "Slipped disc", "conditionType": "BONE", "requiresMoreDetails": false, "questionNumber": "6.9", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "FIBR", "description": "Fibromyalgia", "conditionType": "BONE", "requiresMoreDetails": false, "questionNumber": "6.10", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "ARCP", "description": "Arthroscopy", "conditionType": "BONE", "requiresMoreDetails": false, "questionNumber": "6.11", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "OTHR", "description": "Other", "conditionType": "BONE", "requiresMoreDetails": true, "questionNumber": "6.12", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": true, "leaf": true}
]},
{"code": "HEAD", "description": "Disorders of the ear, nose, throat or eye, excluding conditions corrected by lenses or keratotomy", "conditionType": "HEAD", "requiresMoreDetails": false, "questionNumber": "7", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "children": [
  {"code": "EYES", "description": "Defective vision", "conditionType": "HEAD", "requiresMoreDetails": false, "questionNumber": "7.1", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "EARS", "description": "Hearing loss", "conditionType": "HEAD", "requiresMoreDetails": false, "questionNumber": "7.2", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "VOIC", "description": "Hoarseness", "conditionType": "HEAD", "requiresMoreDetails": false, "questionNumber": "7.3", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "OTHR", "description": "Other", "conditionType": "HEAD", "requiresMoreDetails": true, "questionNumber": "7.4", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": true, "leaf": true}
]},
{"code": "BLOD", "description": "Diabetes, raised blood sugar, other endocrine, glandular, blood or hormonal disorders", "conditionType": "BLOD", "requiresMoreDetails": false, "questionNumber": "8", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "children": [
  {"code": "BLED", "description": "Bleeding disorders", "conditionType": "BLOD", "requiresMoreDetails": false, "questionNumber": "8.1", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "ANAE", "description": "Anaemia", "conditionType": "BLOD", "requiresMoreDetails": false, "questionNumber": "8.2", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "THYR", "description": "Thyroid problems", "conditionType": "BLOD", "requiresMoreDetails": false, "questionNumber": "8.3", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "DIAB", "description": "Diabetes/sugar in urine", "conditionType": "BLOD", "requiresMoreDetails": false, "questionNumber": "8.4", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "SUGR", "description": "Raised blood sugar", "conditionType": "BLOD", "requiresMoreDetails": false, "questionNumber": "8.5", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "OTHR", "description": "Other", "conditionType": "BLOD", "requiresMoreDetails": true, "questionNumber": "8.6", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": true, "leaf": true}
]},
{"code": "CANC", "description": "Any form of malignant cancer, growth or tumour, whether removed or existing", "conditionType": "CANC", "requiresMoreDetails": false, "questionNumber": "9", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "children": [
  {"code": "SKIN", "description": "Skin", "conditionType": "CANC", "requiresMoreDetails": false, "questionNumber": "9.1", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "BREA", "description": "Breast", "conditionType": "CANC", "requiresMoreDetails": false, "questionNumber": "9.2", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "BOWL", "description": "Bowel", "conditionType": "CANC", "requiresMoreDetails": false, "questionNumber": "9.3", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "LIVR", "description": "Liver", "conditionType": "CANC", "requiresMoreDetails": false, "questionNumber": "9.4", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "LUNG", "description": "Lung", "conditionType": "CANC", "requiresMoreDetails": false, "questionNumber": "9.5", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "BRAI", "description": "Brain", "conditionType": "CANC", "requiresMoreDetails": false, "questionNumber": "9.6", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "PROS", "description": "Prostate", "conditionType": "CANC", "requiresMoreDetails": false, "questionNumber": "9.7", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "OTHR", "description": "Other", "conditionType": "CANC", "requiresMoreDetails": true, "questionNumber": "9.8", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": true, "leaf": true}
]},
{"code": "GROW", "description": "Any form of benign cancer, growth or tumour, whether removed or existing", "conditionType": "GROW", "requiresMoreDetails": false, "questionNumber": "10", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "children": [
  {"code": "MOLE", "description": "Moles or lumps", "conditionType": "GROW", "requiresMoreDetails": false, "questionNumber": "10.1", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "FIBR", "description": "Fibroadenoma", "conditionType": "GROW", "requiresMoreDetails": false, "questionNumber": "10.2", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "SUNS", "description": "Sun spots/ solar keratosis", "conditionType": "GROW", "requiresMoreDetails": false, "questionNumber": "10.3", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "SEBA", "description": "Sebacious cysts", "conditionType": "GROW", "requiresMoreDetails": false, "questionNumber": "10.4", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "BREA", "description": "Lumps/cysts in breast", "conditionType": "GROW", "requiresMoreDetails": false, "questionNumber": "10.5", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "OTHR", "description": "Other", "conditionType": "GROW", "requiresMoreDetails": true, "questionNumber": "10.6", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": true, "leaf": true}
]},
{"code": "ADVI", "description": "Have you sought any medical advice, including from any specialist, or undergone any medical examination in the past five years for any condition not already mentioned?", "conditionType": "ADVI", "requiresMoreDetails": false, "questionNumber": "11", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "children": [
  {"code": "ECG", "description": "ECG", "conditionType": "ADVI", "requiresMoreDetails": false, "questionNumber": "11.1", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "SCAN", "description": "Scans", "conditionType": "ADVI", "requiresMoreDetails": false, "questionNumber": "11.2", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "XRAY", "description": "X-rays", "conditionType": "ADVI", "requiresMoreDetails": false, "questionNumber": "11.3", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "LABO", "description": "Specialised laboratory tests", "conditionType": "ADVI", "requiresMoreDetails": false, "questionNumber": "11.4", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "TUMR", "description": "Tumour markers", "conditionType": "ADVI", "requiresMoreDetails": false, "questionNumber": "11.5", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "GENE", "description": "Genetic testing", "conditionType": "ADVI", "requiresMoreDetails": false, "questionNumber": "11.6", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "HOSP", "description": "Had an operation or been a patient at any medical facility", "conditionType": "ADVI", "requiresMoreDetails": false, "questionNumber": "11.7", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "ANGI", "description": "Angiogram", "conditionType": "ADVI", "requiresMoreDetails": false, "questionNumber": "11.8", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "OTHR", "description": "Other", "conditionType": "ADVI", "requiresMoreDetails": true, "questionNumber": "11.9", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": true, "leaf": true}
]},
{"code": "AIDS", "description": "Have you ever been tested for or received medical advice or treatment for AIDS, or infection by one of the HI-virusses or sexually transmitted diseases?", "conditionType": "AIDS", "requiresMoreDetails": false, "questionNumber": "12", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "children": [
  {"code": "HIVN", "description": "HIV test - negative result", "conditionType": "AIDS", "requiresMoreDetails": false, "questionNumber": "12.1", "hasConditions": false, "doctorDetailsOptional": true, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "HIVP", "description": "HIV test - positive result", "conditionType": "AIDS", "requiresMoreDetails": false, "questionNumber": "12.2", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "SEXU", "description": "Sexually transmitted disease", "conditionType": "AIDS", "requiresMoreDetails": false, "questionNumber": "12.3", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "OTHR", "description": "Other", "conditionType": "AIDS", "requiresMoreDetails": true, "questionNumber": "12.4", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": true, "leaf": true}
]},
{"code": "TEST", "description": "Do you have any intention of having medical investigations, procedures or check-ups done in the next 6 months?", "conditionType": "TEST", "requiresMoreDetails": false, "questionNumber": "13", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "children": [
  {"code": "SPEC", "description": "For conditions that you have already specified in the preceding questions", "conditionType": "TSTQ", "requiresMoreDetails": false, "questionNumber": "13.1", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": true, "otherOption": false, "leaf": true},
  {"code": "OTHR", "description": "For any other condition or symptoms that you have not told us about", "conditionType": "TSTQ", "requiresMoreDetails": true, "questionNumber": "13.2", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": true, "otherOption": true, "leaf": true}
]},
{"code": "DRUG", "description": "Have you ever taken drugs, tranquilisers, medicines or tablets for any reasons other than the conditions already mentioned (you can disregard medications for colds or flu,over the counter medication or oral contraception)", "conditionType": "DRUG", "requiresMoreDetails": false, "questionNumber": "14", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "children": [
  {"code": "DEPR", "description": "Antidepressants", "conditionType": "DRUG", "requiresMoreDetails": false, "questionNumber": "14.1", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "HMEO", "description": "Homeopathic medicines", "conditionType": "DRUG", "requiresMoreDetails": false, "questionNumber": "14.2", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "STER", "description": "Anabolic steroids", "conditionType": "DRUG", "requiresMoreDetails": false, "questionNumber": "14.3", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "CANA", "description": "Cannabis/Cocaine", "conditionType": "DRUG", "requiresMoreDetails": false, "questionNumber": "14.4", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "PRES", "description": "Prescribed medicine", "conditionType": "DRUG", "requiresMoreDetails": false, "questionNumber": "14.5", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": false, "leaf": true},
  {"code": "OTHR", "description": "Any other substance", "conditionType": "DRUG", "requiresMoreDetails": true, "questionNumber": "14.6", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": true, "leaf": true}
]},
{"code": "REHA", "description": "Have you ever been advised to, or participated in a rehabilitation programme for drug abuse?", "conditionType": "REHA", "requiresMoreDetails": true, "questionNumber": "15", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": true, "moreDetailsQuestion": "If Yes, please provide full details:"},
{"code": "ACCI", "description": "Do you, or have you had any other illness, disorder, disability or accident (including MVA) not disclosed elsewhere in this application, or have you been medically boarded or submitted claims(s) for disability, critical illness or third party benefits?", "conditionType": "ACCI", "requiresMoreDetails": true, "questionNumber": "16", "hasConditions": false, "doctorDetailsOptional": false, "treatmentDetailsOptional": false, "otherOption": true, "moreDetailsQuestion": "If Yes, please provide full details:"}
])4g";

// Receives the parser's events and writes a NAME=value line for each string, number and boolean.
// The name is the path to the value: array indexes and member names joined without a separator, in
// upper case. The description of the first sub-question of the first question becomes
// 0CHILDREN0DESCRIPTION=High blood pressure. The stack of open containers supplies the path, so
// start and end events must stay balanced.
class TFlattener : public nlohmann::json::json_sax_t {
public:
    // Holds a reference, so the list must outlive the flattener. Lines are appended to whatever
    // the list already contains.
    explicit TFlattener(TStringList& out) : out_(out) {}
    // Empty as long as nothing went wrong. It is filled by parse_error for bad JSON or by the
    // catch block in ParseJSON, which then logs it.
    std::string Error;

    bool null() override {
        Element();
        return true;
    }
    // The words written here are what Flag looks for; it compares in upper case, so True and TRUE
    // are equal to it.
    bool boolean(bool v) override { return Add(v ? "True" : "False"); }
    bool number_integer(number_integer_t v) override { return Add(std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Add(std::to_string(v)); }
    // Uses the number as it was spelled in the JSON instead of the converted value, so no digits
    // are lost or added by formatting.
    bool number_float(number_float_t, const string_t& text) override { return Add(text); }
    bool string(string_t& v) override { return Add(v); }
    // Part of the parser interface; JSON text has no binary values. It takes an index like null
    // does and writes nothing.
    bool binary(binary_t&) override {
        Element();
        return true;
    }
    // Element must run before the push, while the enclosing array is still on top of the stack.
    // After the push the top is the new object, the array index would not move on, and the entries
    // of the array would share one path.
    bool start_object(std::size_t) override {
        Element();
        frames_.push_back({false, 0, 0, {}});
        return true;
    }
    // A key comes only inside an object, so the top frame is that object. Each key replaces the
    // previous one, which is why a finished member leaves nothing behind in the path.
    bool key(string_t& k) override {
        frames_.back().Key = k;
        return true;
    }
    // Brings the enclosing container back to the top with its index or key unchanged, so an array
    // carries on counting where it stopped.
    bool end_object() override {
        frames_.pop_back();
        return true;
    }
    // Same order as in start_object: an array inside an array first takes its index in the outer
    // one. The root array finds an empty stack and takes none.
    bool start_array(std::size_t) override {
        Element();
        frames_.push_back({true, 0, 0, {}});
        return true;
    }
    bool end_array() override {
        frames_.pop_back();
        return true;
    }
    // Returning false ends the parse. Lines written before the error stay in the list.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        Error = e.what();
        return false;
    }

private:
    // One open array or object. Next and Current matter for arrays, Key for objects.
    struct TFrame {
        bool Array = false;
        std::size_t Next = 0;     // the index the next element of an array takes
        std::size_t Current = 0;  // the index of the element being read
        // The member being read when the frame is an object; stays empty for an array.
        std::string Key;
    };
    // A value starts: in an array it takes the next index.
    void Element() {
        // Current gets the old Next and Next moves on, so the first element has index 0. Values
        // directly in an object, and a value at the root, change nothing here.
        if (!frames_.empty() && frames_.back().Array) frames_.back().Current = frames_.back().Next++;
    }
    // Writes one scalar. Element comes first because the path below reads the index it sets.
    bool Add(const std::string& value) {
        Element();
        std::string path;
        // Runs from the outermost container inwards. For the description of question 1.4 the
        // frames give 0, children, 3 and description, so the path is 0children3description. The
        // member name between the two indexes keeps them from running together.
        for (const TFrame& f : frames_) path += f.Array ? std::to_string(f.Current) : f.Key;
        std::string clean;
        // Cleans the path alone. The value is joined on afterwards, so the dots in a question
        // number such as 1.10 survive.
        for (char c : path)
            if (c != '[' && c != ']' && c != '.') clean += c;
        // The name is upper-cased because ReadSection4GNode asks for upper-case names; the value
        // keeps its own case.
        out_.Add(UpperCase(clean) + "=" + value);
        return true;
    }
    // Not owned; belongs to the caller of ParseJSON.
    TStringList& out_;
    // Outermost container first, innermost last. Empty before the root value starts and again
    // after it ends.
    std::vector<TFrame> frames_;
};

// Measures with the steady clock, which does not jump when the system time is changed, so the
// result is not negative. Fractions of a millisecond are cut off: 1.9 ms is reported as 1.
int Section4GElapsedMs(std::chrono::steady_clock::time_point since) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

// True when the value contains the word true in upper or lower case. Other ways to say yes, such
// as 1, count as false, as does False.
bool Flag(const TStringList& flat, const std::string& name) {
    return UpperCase(flat.Values(name)).find("TRUE") != std::string::npos;
}

// Reads one question from the flat lines and leaves its sub-questions to the caller. The prefix is
// the path of the question, for example 0 for question 1 or 0CHILDREN3 for question 1.4. The
// answer fields are not touched here and keep the defaults of the type until LoadNode or one of
// the answer functions sets them.
std::unique_ptr<TSection4GDataDescr> ReadSection4GNode(const TStringList& flat, const std::string& prefix) {
    auto n = std::make_unique<TSection4GDataDescr>();
    n->code = flat.Values(prefix + "CODE");
    n->description = flat.Values(prefix + "DESCRIPTION");
    n->conditionType = flat.Values(prefix + "CONDITIONTYPE");
    // Serves as the key of the question in the stored answers, so changing a number in the JSON
    // cuts the link to answers saved under the old one.
    n->questionNumber = flat.Values(prefix + "QUESTIONNUMBER");
    n->requiresMoreDetails = Flag(flat, prefix + "REQUIRESMOREDETAILS");
    n->hasConditions = Flag(flat, prefix + "HASCONDITIONS");
    n->doctorDetailsOptional = Flag(flat, prefix + "DOCTORDETAILSOPTIONAL");
    n->treatmentDetailsOptional = Flag(flat, prefix + "TREATMENTDETAILSOPTIONAL");
    n->otherOption = Flag(flat, prefix + "OTHEROPTION");
    return n;
}

// Asks whether the name exists, not whether it has a value, so an entry with an empty code still
// counts as present.
bool Has(const TStringList& flat, const std::string& name) { return flat.IndexOfName(name) >= 0; }

// Builds the name of a stored answer. Sequence 1, part value and question 1.10 give
// 1_4Gvalue_1.10. The question number is used rather than the code because codes repeat: BLOD
// stands for question 1.1, question 4.3 and main question 8. The number stays text, so 1.1 and
// 1.10 remain different.
std::string Key(const std::string& seq, const char* part, const std::string& qno) {
    return seq + "_4G" + part + "_" + qno;
}

// Copies the stored answer of one question into its node; it does not go down into the
// sub-questions. Selected is set to true here but not back to false, so a node that was selected
// before stays so. HasConditionRow and HasOtherRow are left as they are, and SaveNode depends on
// them.
void LoadNode(TSection4GDataDescr& n, const TStringList& app, const std::string& seq) {
    const std::string& q = n.questionNumber;
    // Missing or non-numeric text becomes -1, which CountSection4G treats as not answered. 0 means
    // no and 1 means yes.
    n.Value = StrToIntDef(app.Values(Key(seq, "value", q)), -1);
    // Two traces show that details were stored. A question with a condition row has its own number
    // under questionnumber; a question without sub-questions, such as 15, gets just an other row
    // and is recognised by its otherdetail text.
    if (!app.Values(Key(seq, "questionnumber", q)).empty() || !app.Values(Key(seq, "otherdetail", q)).empty()) {
        n.Selected = true;
        n.conditiondetail = app.Values(Key(seq, "conditiondetail", q));
        n.docterdetail = app.Values(Key(seq, "docterdetail", q));
        n.lastsymptoms = app.Values(Key(seq, "lastsymptoms", q));
        n.otherdetail = app.Values(Key(seq, "otherdetail", q));
        // Matches the exact text 1, the form SaveNode writes; other text, including none, reads as
        // false.
        n.ontreatment = app.Values(Key(seq, "ontreatment", q)) == "1";
        n.fullyrecovered = app.Values(Key(seq, "fullyrecovered", q)) == "1";
    }
}

// Writes one node under its question number and adds the number to rows if the node has a
// condition row. The caller owns rows and turns it into the list of sub-questions of one main
// question.
void SaveNode(const TSection4GDataDescr& n, TStringList& app, const std::string& seq, TStringList& rows) {
    const std::string& q = n.questionNumber;
    if (n.Selected) {
        // A main question answered with no is written as selected too, since AnswerNo marks it so.
        // The value written below tells yes and no apart.
        app.SetValues(Key(seq, "selected", q), "1");
        // The details go out with the condition row and not merely because the node is selected. A
        // main question answered with yes is selected without having such a row, so it is not
        // listed among its own sub-questions.
        if (n.HasConditionRow) {
            rows.Add(q);
            // Storing the number as its own value looks redundant, but LoadNode uses this entry to
            // see that the question was selected.
            app.SetValues(Key(seq, "questionnumber", q), q);
            // Text made of blanks alone is stored as empty, in line with CountSection4G, which
            // also trims before it decides that a detail is missing.
            app.SetValues(Key(seq, "conditiondetail", q), Trim(n.conditiondetail));
            app.SetValues(Key(seq, "docterdetail", q), Trim(n.docterdetail));
            app.SetValues(Key(seq, "lastsymptoms", q), Trim(n.lastsymptoms));
            app.SetValues(Key(seq, "ontreatment", q), n.ontreatment ? "1" : "0");
            app.SetValues(Key(seq, "fullyrecovered", q), n.fullyrecovered ? "1" : "0");
        }
        // Separate from the condition row because the two occur apart: question 15 has just this
        // row, question 1.1 just the condition row, and an Other sub-question such as 1.11 has
        // both.
        if (n.HasOtherRow) app.SetValues(Key(seq, "otherdetail", q), Trim(n.otherdetail));
        app.SetValues(Key(seq, "value", q), std::to_string(n.Value));
        app.SetValues(Key(seq, "code", q), n.code);
    } else {
        app.SetValues(Key(seq, "selected", q), "0");
        app.SetValues(Key(seq, "ontreatment", q), "0");
        app.SetValues(Key(seq, "fullyrecovered", q), "0");
        // Emptying questionnumber and otherdetail is what keeps LoadNode from selecting the
        // question again at the next load.
        for (const char* part : {"questionnumber", "conditiondetail", "docterdetail", "otherdetail"})
            app.SetValues(Key(seq, part, q), "");
    }
}

// Records one missing detail. Both counters go up because details are not part of the total until
// they are found missing; once filled in, the detail drops out of both numbers again. Without the
// step on total, unanswered could exceed it.
void Gap(int& total, int& unanswered, TStringList* messages, const std::string& text) {
    ++total;
    ++unanswered;
    // Messages are optional; a null pointer means the caller wants the numbers alone.
    if (messages) messages->Add(text);
}

}  // namespace

// Gives the built-in question list as text for ReadAndParseJSONForMedicalView or ParseJSON. The
// returned reference stays valid until the program ends.
const std::string& MedicalQuestionsJSON() {
    // Built once, at the first call, and the language guarantees that this is done once even when
    // several threads call at the same time.
    static const std::string text = kMedicalQuestions;
    return text;
}

// Appends the flat lines of the text to target and does not clear it first. Errors are logged and
// not passed on, so a caller notices a failure just by the lines that are absent. Lines written
// before the error remain.
void ParseJSON(std::string_view text, TStringList& target) {
    // Empty text would be a syntax error to the parser. Leaving here treats it as no data and
    // keeps it out of the log.
    if (text.empty()) return;
    TFlattener flattener(target);
    try {
        // The result is ignored because a failure shows in Error. Syntax errors arrive through
        // parse_error and are not thrown.
        nlohmann::json::sax_parse(text.begin(), text.end(), &flattener);
    } catch (const std::exception& e) {
        // Reached when something throws during the parse, for example when memory runs out in a
        // callback. Using the same field gives both kinds of failure one log line.
        flattener.Error = e.what();
    }
    if (!flattener.Error.empty()) LogMessage("Exception(ParseJSON) " + flattener.Error);
}

// Builds the tree from the flat lines in the order of the JSON. It needs the names the flattener
// makes and goes two levels deep: main questions and their sub-questions. With no matching lines
// the result is empty.
TSection4GQuestions BuildSection4GStructure(const TStringList& flat) {
    TSection4GQuestions questions;
    // Indexes start at 0 while question numbers start at 1, so 0CODE belongs to question 1. The
    // loop ends at the first index without a code: with the built-in list 15CODE exists and 16CODE
    // does not, which gives 16 questions. An entry without a code would therefore also hide those
    // after it, so each entry needs one.
    for (int n = 0; Has(flat, std::to_string(n) + "CODE"); ++n) {
        const std::string prefix = std::to_string(n);
        auto parent = ReadSection4GNode(flat, prefix);
        // Stops in the same way at the first missing sub-question. Question 1 has 0CHILDREN0CODE
        // to 0CHILDREN10CODE and gets 11. Questions 15 and 16 have none and keep an empty list,
        // which AnswerYes takes as the sign to ask for free text.
        for (int m = 0; Has(flat, prefix + "CHILDREN" + std::to_string(m) + "CODE"); ++m)
            parent->ChildrenQuestions.push_back(ReadSection4GNode(flat, prefix + "CHILDREN" + std::to_string(m)));
        // The node is owned through a unique_ptr, so it has to be moved. Its address does not
        // change by that, nor when the list grows.
        questions.push_back(std::move(parent));
    }
    return questions;
}

// Runs the whole way from text to tree and logs the time of each step. The flat list is left
// filled for the caller, but the tree holds its own copies of the values. A parse error is not
// reported here: the tree then holds what could be read before it.
TSection4GQuestions ReadAndParseJSONForMedicalView(std::string_view text, TStringList& flat) {
    auto t = std::chrono::steady_clock::now();
    // Needed because ParseJSON appends. Lines of an earlier text would otherwise remain and could
    // be taken for questions of the new one.
    flat.Clear();
    LogMessage(Format("TframeSection4.ReadAndParseJSONForMedicalView (ClearSection4GStructure) = %d ms", {Section4GElapsedMs(t)}));
    // The clock is restarted before each step so that the logged times are separate and do not
    // include writing the previous log line.
    t = std::chrono::steady_clock::now();
    ParseJSON(text, flat);
    LogMessage(Format("TframeSection4.ReadAndParseJSONForMedicalView (ParseJSON) = %d ms", {Section4GElapsedMs(t)}));
    t = std::chrono::steady_clock::now();
    TSection4GQuestions questions = BuildSection4GStructure(flat);
    LogMessage(Format("TframeSection4.ReadAndParseJSONForMedicalView (BuilbStructure) = %d ms", {Section4GElapsedMs(t)}));
    return questions;
}

// Loads the stored answers for one sequence into a tree that is already built, since the question
// numbers in its nodes form the names to look up. Stored entries for numbers that are not in the
// tree are passed over.
void PopulateSection4GFromDataEntity(TSection4GQuestions& questions, const TStringList& app, const std::string& seq) {
    for (auto& p : questions) {
        LoadNode(*p, app, seq);
        for (auto& s : p->ChildrenQuestions) LoadNode(*s, app, seq);
    }
}

// Writes the tree back under the same sequence that PopulateSection4GFromDataEntity reads. It sets
// names one by one and does not empty the list first, so other entries in it stay. The row flags
// of the nodes must be up to date before the call.
void SaveSection4GToDataEntity(const TSection4GQuestions& questions, TStringList& app, const std::string& seq) {
    // Counts main questions without their sub-questions, so the built-in list gives 16.
    app.SetValues(seq + "_4Gtotalquestions", std::to_string(questions.size()));
    // Collects the numbers of one main question at a time and is reused for the next.
    TStringList rows;
    for (const auto& p : questions) {
        const std::string& q = p->questionNumber;
        app.SetValues(Key(seq, "ChildrenCount", q), std::to_string(p->ChildrenQuestions.size()));
        app.SetValues(Key(seq, "Parent", q), "1");
        // Written here for main questions because SaveNode writes the code of selected nodes
        // alone; in this way an unanswered main question has its code stored too.
        app.SetValues(Key(seq, "code", q), p->code);
        SaveNode(*p, app, seq, rows);
        for (const auto& s : p->ChildrenQuestions) SaveNode(*s, app, seq, rows);
        // Must follow the loop over the sub-questions, which fills the list. With 1.1 and 1.4
        // ticked, question 1 gets the two numbers 1.1 and 1.4; with nothing ticked the entry is
        // empty.
        app.SetValues(Key(seq, "subquestions", q), rows.CommaText());
        // Without this, question 2 would also list the sub-questions ticked under question 1.
        rows.Clear();
    }
}

// Marks a main question as answered with yes and tells the caller which row to add. A question
// with sub-questions gets no row at this point; its rows come from TickSubQuestion.
TRowChange AnswerYes(TSection4GDataDescr& question) {
    question.Selected = true;
    question.Value = 1;
    TRowChange change;
    // Without sub-questions there is nothing to tick, so the free text row is opened at once, as
    // for questions 15 and 16. The chained assignment sets the flag in the node and in the result
    // together, so tree and caller agree.
    if (question.ChildrenQuestions.empty()) change.AddOtherRow = question.HasOtherRow = true;
    return change;
}

// Marks a main question as answered with no and takes back the ticks and rows below it. Detail
// texts already typed stay in the nodes, so they return when a sub-question is ticked again.
void AnswerNo(TSection4GDataDescr& question) {
    // Selected here means that an answer was given. It makes SaveNode write the value 0 instead of
    // treating the question as untouched.
    question.Selected = true;
    question.Value = 0;
    // The ticks have to go, as HasSection4GConditionsToDetail and CountSection4G would find them
    // again as soon as the answer went back to yes.
    for (auto& s : question.ChildrenQuestions) {
        UntickSubQuestion(*s);
        s->Selected = false;
        s->Value = -1;
    }
    question.HasConditionRow = false;
    question.HasOtherRow = false;
}

// Selects a sub-question and opens the rows it needs. The sub-question has to belong to the given
// parent; this is not checked.
void TickSubQuestion(TSection4GDataDescr& parent, TSection4GDataDescr& sub) {
    sub.Selected = true;
    // A tick implies yes, so a parent that was unanswered (-1) or answered with no (0) is
    // switched. The returned row change can be dropped, because a parent with sub-questions gets
    // no other row from AnswerYes.
    if (parent.Value != 1) AnswerYes(parent);
    sub.HasConditionRow = true;
    // Starts the detail with the description, such as High blood pressure for 1.1. The test for
    // empty keeps text that was loaded or typed before.
    if (sub.conditiondetail.empty()) sub.conditiondetail = sub.description;
    // In the built-in list this applies to the Other entries, which need the condition named in
    // free text on top of the usual details.
    if (sub.requiresMoreDetails) sub.HasOtherRow = true;
}

// Reverses the flags set by TickSubQuestion but leaves the texts. The parent stays at yes even
// when its last tick goes; CountSection4G then asks for a selection.
void UntickSubQuestion(TSection4GDataDescr& sub) {
    sub.Selected = false;
    sub.Value = -1;
    sub.HasConditionRow = false;
    // Uses the same condition as TickSubQuestion, so the row goes away exactly where ticking would
    // have opened it.
    if (sub.requiresMoreDetails) sub.HasOtherRow = false;
}

// Tells whether at least one answer calls for details, and stops at the first one found. It looks
// at the answers and not at whether the details are filled in.
bool HasSection4GConditionsToDetail(const TSection4GQuestions& questions) {
    for (const auto& p : questions) {
        // Ticks under a question that is not answered with yes do not count.
        if (p->Value != 1) continue;
        // Covers questions such as 15 and 16, where the yes itself calls for free text.
        if (p->ChildrenQuestions.empty() && p->requiresMoreDetails) return true;
        for (const auto& s : p->ChildrenQuestions)
            if (s->Selected) return true;
    }
    return false;
}

// Checks a year and month such as 2019-03, 2019/03 or 2019\3. The year must come first: 03-2019
// reads as year 3 and fails. Empty text fails because it has no separator.
bool IsLastSymptomsDateValid(std::string_view text, TDateTime now) {
    std::string t = Trim(text);
    // Brings the three accepted separators to one, so the split below has a single case to handle.
    for (char& c : t)
        if (c == '/' || c == '\\') c = '-';
    const std::size_t dash = t.find('-');
    // Exactly one separator is allowed, so a full date such as 2019-03-12 is refused, as is 2019
    // alone.
    if (dash == std::string::npos || t.find('-', dash + 1) != std::string::npos) return false;
    // Text that is not a number becomes 0, which lies outside the accepted range for both year and
    // month, so it needs no test of its own.
    const int year = StrToIntDef(t.substr(0, dash), 0);
    const int month = StrToIntDef(t.substr(dash + 1), 0);
    int nowYear = 0, nowMonth = 0, nowDay = 0;
    // Just the year is used below; month and day are there because the call returns them together.
    DecodeDate(now, nowYear, nowMonth, nowDay);
    // The earliest accepted year is 1901. This test must come before EncodeDate so that it
    // receives a real month.
    if (year <= 1900 || year > nowYear || month < 1 || month > 12) return false;
    // Settles the months of the current year. The first of the month is compared, so the current
    // month is accepted; with today in May 2024, 2024-05 passes and 2024-06 does not.
    return EncodeDate(year, month, 1) <= now;
}

// Adds the state of the section to the two counters and appends a message for each open point. The
// counters are not reset, so the caller has to start them and may carry them on from elsewhere. If
// 1.1 is ticked and just its prefilled condition detail is present, question 1 adds 3 to total
// (itself, doctor, last symptoms) and 2 to unanswered.
void CountSection4G(const TSection4GQuestions& questions, int& total, int& unanswered, TStringList* messages) {
    for (const auto& p : questions) {
        // Each main question counts once, whatever its answer; sub-questions add to the total just
        // through missing details.
        ++total;
        const std::string& q = p->questionNumber;
        // The question is already in the total, so only unanswered goes up. Its sub-questions are
        // skipped because nothing can be asked about them yet.
        if (p->Value == -1) {
            ++unanswered;
            if (messages) messages->Add(Format("Please answer question %s of section 4G.", {q}));
            continue;
        }
        // An answer of no is complete at this point and needs no details.
        if (p->Value != 1) continue;
        // Remembers whether at least one sub-question is ticked, since a yes without a tick is
        // incomplete.
        bool any = false;
        for (const auto& s : p->ChildrenQuestions) {
            if (!s->Selected) continue;
            any = true;
            const std::string& n = s->questionNumber;
            // In the built-in list just 12.1, the negative HIV test, does without the doctor's
            // details.
            if (!s->doctorDetailsOptional && Trim(s->docterdetail).empty())
                Gap(total, unanswered, messages, Format("Please fill in the doctor's details for question %s in section 4G.", {n}));
            // One flag frees a sub-question from both the last symptoms and the condition detail.
            // In the built-in list it is set for 13.1 and 13.2, which concern planned
            // investigations.
            if (!s->treatmentDetailsOptional && Trim(s->lastsymptoms).empty())
                Gap(total, unanswered, messages,
                    Format("Please fill in the last symptom details for question %s in section 4G.", {n}));
            if (!s->treatmentDetailsOptional && Trim(s->conditiondetail).empty())
                Gap(total, unanswered, messages, Format("Please fill in more detail for question %s in section 4G.", {n}));
            // Tests otherOption, whereas TickSubQuestion opens the row by requiresMoreDetails. The
            // two flags have equal values throughout the built-in list and must be kept in step,
            // or text would be demanded for a row that was not opened.
            if (s->otherOption && Trim(s->otherdetail).empty())
                Gap(total, unanswered, messages, Format("Please fill in more detail for question %s in section 4G.", {n}));
        }
        // Questions without sub-questions are left out, as they have nothing to select.
        if (!p->ChildrenQuestions.empty() && !any) {
            // Gap is not used here: the missing selection is the answer to the main question
            // itself, which is already in the total. A yes with no tick thus adds 1 to both
            // counters.
            ++unanswered;
            if (messages) messages->Add(Format("Please select a option for question %s of section 4G.", {q}));
        }
        // Concerns questions 15 and 16, whose free text belongs to the main question. A yes
        // without text adds 2 to total and 1 to unanswered; with text it adds 1 and 0.
        if (p->otherOption && Trim(p->otherdetail).empty())
            Gap(total, unanswered, messages, Format("Please fill in more detail for question %s in section 4G.", {Trim(q)}));
    }
}

}  // namespace vx::section4g
