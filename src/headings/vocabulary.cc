/*
 * Recognises the vocabulary a book's structure is written in: heading words, number words and
 * their parts, articles, the headings of contents and illustration lists, closing lines and the
 * marker lines round an ebook. The look-ups search constant tables sorted by bytes, so a table's
 * order is part of its correctness. The two largest tables are narrowed first by an index on the
 * first byte, built at compile time. Cheap tests on the opening or closing bytes (mayBeMarker,
 * mayBeCompoundNumber, mayBeListHeading) turn most text away before costlier work; their yes means
 * no more than "look closer". Nothing here changes at run time.
 */
#include "headings/vocabulary.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>

#include "util/text.h"

namespace leafmark {
namespace {

// Heading words, folded, sorted by their bytes.
constexpr HeadingWord kHeadingWords[] = {
    {"aanhangsel", WordUse::kLabelOrName, kChapterLevel},
    {"abschnitt", WordUse::kLabel, kChapterLevel},
    {"abteilung", WordUse::kLabel, kDivisionLevel},
    {"abtheilung", WordUse::kLabel, kDivisionLevel},
    {"act", WordUse::kLabel, kDivisionLevel},
    {"acte", WordUse::kLabel, kDivisionLevel},
    {"acto", WordUse::kLabel, kDivisionLevel},
    {"addenda", WordUse::kName, kChapterLevel},
    {"adventure", WordUse::kLabel, kChapterLevel},
    {"advertencia", WordUse::kName, kChapterLevel},
    {"advertisement", WordUse::kName, kChapterLevel},
    {"afterword", WordUse::kName, kChapterLevel},
    {"akt", WordUse::kLabel, kDivisionLevel},
    {"anhang", WordUse::kLabelOrName, kChapterLevel},
    {"anmerkung", WordUse::kName, kChapterLevel},
    {"anmerkungen", WordUse::kName, kChapterLevel},
    {"apendice", WordUse::kLabelOrName, kChapterLevel},
    {"apology", WordUse::kName, kChapterLevel},
    {"appendice", WordUse::kLabelOrName, kChapterLevel},
    {"appendix", WordUse::kLabelOrName, kChapterLevel},
    {"argomento", WordUse::kName, kChapterLevel},
    {"argument", WordUse::kName, kChapterLevel},
    {"argumento", WordUse::kName, kChapterLevel},
    {"article", WordUse::kLabel, kChapterLevel},
    {"ato", WordUse::kLabel, kDivisionLevel},
    {"atto", WordUse::kLabel, kDivisionLevel},
    {"auftritt", WordUse::kLabel, kChapterLevel},
    {"aufzug", WordUse::kLabel, kDivisionLevel},
    {"avant-propos", WordUse::kName, kChapterLevel},
    {"avertissement", WordUse::kName, kChapterLevel},
    {"avvertenza", WordUse::kName, kChapterLevel},
    {"band", WordUse::kLabel, kDivisionLevel},
    {"bedrijf", WordUse::kLabel, kDivisionLevel},
    {"beschluss", WordUse::kName, kChapterLevel},
    {"besluit", WordUse::kName, kChapterLevel},
    {"bijlage", WordUse::kLabelOrName, kChapterLevel},
    {"boek", WordUse::kLabel, kDivisionLevel},
    {"bog", WordUse::kLabel, kDivisionLevel},
    {"bok", WordUse::kLabel, kDivisionLevel},
    {"book", WordUse::kLabel, kDivisionLevel},
    {"brev", WordUse::kLabel, kChapterLevel},
    {"brief", WordUse::kLabel, kChapterLevel},
    {"buch", WordUse::kLabel, kDivisionLevel},
    {"canto", WordUse::kLabel, kChapterLevel},
    {"cap", WordUse::kLabel, kChapterLevel},
    {"capitolo", WordUse::kLabel, kChapterLevel},
    {"capitulo", WordUse::kLabel, kChapterLevel},
    {"capitulum", WordUse::kLabel, kChapterLevel},
    {"caput", WordUse::kLabel, kChapterLevel},
    {"carta", WordUse::kLabel, kChapterLevel},
    {"cast", WordUse::kLabel, kDivisionLevel},
    {"cena", WordUse::kLabel, kChapterLevel},
    {"chant", WordUse::kLabel, kChapterLevel},
    {"chap", WordUse::kLabel, kChapterLevel},
    {"chapitre", WordUse::kLabel, kChapterLevel},
    {"chapter", WordUse::kLabel, kChapterLevel},
    {"coda", WordUse::kName, kChapterLevel},
    {"conclusao", WordUse::kName, kChapterLevel},
    {"conclusion", WordUse::kName, kChapterLevel},
    {"conclusione", WordUse::kName, kChapterLevel},
    {"conte", WordUse::kLabel, kChapterLevel},
    {"conto", WordUse::kLabel, kChapterLevel},
    {"cuento", WordUse::kLabel, kChapterLevel},
    {"czesc", WordUse::kLabel, kDivisionLevel},
    {"day", WordUse::kLabel, kChapterLevel},
    {"dedica", WordUse::kName, kChapterLevel},
    {"dedicace", WordUse::kName, kChapterLevel},
    {"dedication", WordUse::kName, kChapterLevel},
    {"dedicatoria", WordUse::kName, kChapterLevel},
    {"deel", WordUse::kLabel, kDivisionLevel},
    {"del", WordUse::kLabel, kDivisionLevel},
    {"dialogue", WordUse::kLabel, kChapterLevel},
    {"dil", WordUse::kLabel, kDivisionLevel},
    {"discourse", WordUse::kLabel, kChapterLevel},
    {"division", WordUse::kLabel, kDivisionLevel},
    {"doslov", WordUse::kName, kChapterLevel},
    {"eclogue", WordUse::kLabel, kChapterLevel},
    {"efterord", WordUse::kName, kChapterLevel},
    {"einleitung", WordUse::kName, kChapterLevel},
    {"elegy", WordUse::kLabel, kChapterLevel},
    {"entretien", WordUse::kLabel, kChapterLevel},
    {"envoi", WordUse::kName, kChapterLevel},
    {"epilog", WordUse::kLabelOrName, kChapterLevel},
    {"epilogi", WordUse::kName, kChapterLevel},
    {"epilogo", WordUse::kLabelOrName, kChapterLevel},
    {"epilogue", WordUse::kLabelOrName, kChapterLevel},
    {"epilogus", WordUse::kName, kChapterLevel},
    {"epiloog", WordUse::kLabelOrName, kChapterLevel},
    {"episode", WordUse::kLabel, kChapterLevel},
    {"epistle", WordUse::kLabel, kChapterLevel},
    {"epistola", WordUse::kLabel, kChapterLevel},
    {"epoch", WordUse::kLabel, kDivisionLevel},
    {"erzahlung", WordUse::kLabel, kChapterLevel},
    {"escena", WordUse::kLabel, kChapterLevel},
    {"esipuhe", WordUse::kName, kChapterLevel},
    {"essay", WordUse::kLabel, kChapterLevel},
    {"etterord", WordUse::kName, kChapterLevel},
    {"etymology", WordUse::kName, kChapterLevel},
    {"exordium", WordUse::kName, kChapterLevel},
    {"explanatory", WordUse::kName, kChapterLevel},
    {"extracts", WordUse::kName, kChapterLevel},
    {"finale", WordUse::kName, kChapterLevel},
    {"foreword", WordUse::kName, kChapterLevel},
    {"forord", WordUse::kName, kChapterLevel},
    {"fytte", WordUse::kLabel, kChapterLevel},
    {"gesang", WordUse::kLabel, kChapterLevel},
    {"giornata", WordUse::kLabel, kDivisionLevel},
    {"glossary", WordUse::kName, kChapterLevel},
    {"hoofdstuk", WordUse::kLabel, kChapterLevel},
    {"hymn", WordUse::kLabel, kChapterLevel},
    {"idyll", WordUse::kLabel, kChapterLevel},
    {"indledning", WordUse::kName, kChapterLevel},
    {"induction", WordUse::kName, kChapterLevel},
    {"inledning", WordUse::kName, kChapterLevel},
    {"inleiding", WordUse::kName, kChapterLevel},
    {"innledning", WordUse::kName, kChapterLevel},
    {"interlude", WordUse::kLabelOrName, kChapterLevel},
    {"intermede", WordUse::kLabelOrName, kChapterLevel},
    {"introducao", WordUse::kName, kChapterLevel},
    {"introduccion", WordUse::kName, kChapterLevel},
    {"introduction", WordUse::kName, kChapterLevel},
    {"introduzione", WordUse::kName, kChapterLevel},
    {"invocation", WordUse::kName, kChapterLevel},
    {"jalkisanat", WordUse::kName, kChapterLevel},
    {"johdanto", WordUse::kName, kChapterLevel},
    {"jornada", WordUse::kLabel, kDivisionLevel},
    {"journee", WordUse::kLabel, kDivisionLevel},
    {"kapitel", WordUse::kLabel, kChapterLevel},
    {"kapitlet", WordUse::kLabel, kChapterLevel},
    {"kapitola", WordUse::kLabel, kChapterLevel},
    {"kapittel", WordUse::kLabel, kChapterLevel},
    {"kirja", WordUse::kLabel, kDivisionLevel},
    {"kirje", WordUse::kLabel, kChapterLevel},
    {"kniha", WordUse::kLabel, kDivisionLevel},
    {"kohtaus", WordUse::kLabel, kChapterLevel},
    {"ksiega", WordUse::kLabel, kDivisionLevel},
    {"l'envoi", WordUse::kName, kChapterLevel},
    {"laulu", WordUse::kLabel, kChapterLevel},
    {"leccion", WordUse::kLabel, kChapterLevel},
    {"lecon", WordUse::kLabel, kChapterLevel},
    {"lecture", WordUse::kLabel, kChapterLevel},
    {"lesson", WordUse::kLabel, kChapterLevel},
    {"letter", WordUse::kLabel, kChapterLevel},
    {"lettera", WordUse::kLabel, kChapterLevel},
    {"lettre", WordUse::kLabel, kChapterLevel},
    {"lezione", WordUse::kLabel, kChapterLevel},
    {"liber", WordUse::kLabel, kDivisionLevel},
    {"libro", WordUse::kLabel, kDivisionLevel},
    {"lied", WordUse::kLabel, kChapterLevel},
    {"list", WordUse::kLabel, kChapterLevel},
    {"livre", WordUse::kLabel, kDivisionLevel},
    {"livro", WordUse::kLabel, kDivisionLevel},
    {"loppusanat", WordUse::kName, kChapterLevel},
    {"luku", WordUse::kLabel, kChapterLevel},
    {"meditation", WordUse::kLabel, kChapterLevel},
    {"nachschrift", WordUse::kName, kChapterLevel},
    {"nachspiel", WordUse::kLabelOrName, kChapterLevel},
    {"nacht", WordUse::kLabel, kChapterLevel},
    {"nachtrag", WordUse::kName, kChapterLevel},
    {"nachwort", WordUse::kName, kChapterLevel},
    {"naspel", WordUse::kLabelOrName, kChapterLevel},
    {"nawoord", WordUse::kName, kChapterLevel},
    {"naytos", WordUse::kLabel, kDivisionLevel},
    {"night", WordUse::kLabel, kChapterLevel},
    {"nota", WordUse::kName, kChapterLevel},
    {"notas", WordUse::kName, kChapterLevel},
    {"note", WordUse::kName, kChapterLevel},
    {"notes", WordUse::kName, kChapterLevel},
    {"nouvelle", WordUse::kLabel, kChapterLevel},
    {"novela", WordUse::kLabel, kChapterLevel},
    {"novella", WordUse::kLabel, kChapterLevel},
    {"ode", WordUse::kLabel, kChapterLevel},
    {"opdracht", WordUse::kName, kChapterLevel},
    {"osa", WordUse::kLabel, kDivisionLevel},
    {"overture", WordUse::kName, kChapterLevel},
    {"pars", WordUse::kLabel, kDivisionLevel},
    {"part", WordUse::kLabel, kDivisionLevel},
    {"parte", WordUse::kLabel, kDivisionLevel},
    {"partie", WordUse::kLabel, kDivisionLevel},
    {"period", WordUse::kLabel, kDivisionLevel},
    {"peroration", WordUse::kName, kChapterLevel},
    {"phase", WordUse::kLabel, kDivisionLevel},
    {"piesn", WordUse::kLabel, kChapterLevel},
    {"poem", WordUse::kLabel, kChapterLevel},
    {"poslowie", WordUse::kName, kChapterLevel},
    {"postface", WordUse::kName, kChapterLevel},
    {"postlude", WordUse::kName, kChapterLevel},
    {"postscript", WordUse::kName, kChapterLevel},
    {"praefatio", WordUse::kName, kChapterLevel},
    {"preamble", WordUse::kName, kChapterLevel},
    {"preambule", WordUse::kName, kChapterLevel},
    {"preambulo", WordUse::kName, kChapterLevel},
    {"predmluva", WordUse::kName, kChapterLevel},
    {"preface", WordUse::kName, kChapterLevel},
    {"prefacio", WordUse::kName, kChapterLevel},
    {"prefazione", WordUse::kName, kChapterLevel},
    {"prelude", WordUse::kName, kChapterLevel},
    {"premessa", WordUse::kName, kChapterLevel},
    {"proem", WordUse::kName, kChapterLevel},
    {"proemio", WordUse::kName, kChapterLevel},
    {"prolog", WordUse::kLabelOrName, kChapterLevel},
    {"prologi", WordUse::kName, kChapterLevel},
    {"prologo", WordUse::kLabelOrName, kChapterLevel},
    {"prologue", WordUse::kLabelOrName, kChapterLevel},
    {"prologus", WordUse::kName, kChapterLevel},
    {"proloog", WordUse::kLabelOrName, kChapterLevel},
    {"prooemium", WordUse::kName, kChapterLevel},
    {"przedmowa", WordUse::kName, kChapterLevel},
    {"psalm", WordUse::kLabel, kChapterLevel},
    {"racconto", WordUse::kLabel, kChapterLevel},
    {"recit", WordUse::kLabel, kChapterLevel},
    {"reflection", WordUse::kLabel, kChapterLevel},
    {"remarks", WordUse::kName, kChapterLevel},
    {"rozdzial", WordUse::kLabel, kChapterLevel},
    {"runo", WordUse::kLabel, kChapterLevel},
    {"sang", WordUse::kLabel, kChapterLevel},
    {"scen", WordUse::kLabel, kChapterLevel},
    {"scena", WordUse::kLabel, kChapterLevel},
    {"scene", WordUse::kLabel, kChapterLevel},
    {"schluss", WordUse::kName, kChapterLevel},
    {"sect", WordUse::kLabel, kChapterLevel},
    {"section", WordUse::kLabel, kChapterLevel},
    {"sermon", WordUse::kLabel, kChapterLevel},
    {"slotwoord", WordUse::kName, kChapterLevel},
    {"sonnet", WordUse::kLabel, kChapterLevel},
    {"stave", WordUse::kLabel, kChapterLevel},
    {"story", WordUse::kLabel, kChapterLevel},
    {"stuck", WordUse::kLabel, kChapterLevel},
    {"svazek", WordUse::kLabel, kDivisionLevel},
    {"szene", WordUse::kLabel, kChapterLevel},
    {"tag", WordUse::kLabel, kChapterLevel},
    {"tale", WordUse::kLabel, kChapterLevel},
    {"teil", WordUse::kLabel, kDivisionLevel},
    {"theil", WordUse::kLabel, kDivisionLevel},
    {"tom", WordUse::kLabel, kDivisionLevel},
    {"tome", WordUse::kLabel, kDivisionLevel},
    {"tomo", WordUse::kLabel, kDivisionLevel},
    {"toneel", WordUse::kLabel, kChapterLevel},
    {"tooneel", WordUse::kLabel, kChapterLevel},
    {"tratado", WordUse::kLabel, kDivisionLevel},
    {"uvod", WordUse::kName, kChapterLevel},
    {"verhaal", WordUse::kLabel, kChapterLevel},
    {"vol", WordUse::kLabel, kDivisionLevel},
    {"volume", WordUse::kLabel, kDivisionLevel},
    {"voorrede", WordUse::kName, kChapterLevel},
    {"voorspel", WordUse::kLabelOrName, kChapterLevel},
    {"voorwoord", WordUse::kName, kChapterLevel},
    {"vorbemerkung", WordUse::kName, kChapterLevel},
    {"vorrede", WordUse::kName, kChapterLevel},
    {"vorspiel", WordUse::kLabelOrName, kChapterLevel},
    {"vorwort", WordUse::kName, kChapterLevel},
    {"widmung", WordUse::kName, kChapterLevel},
    {"wstep", WordUse::kName, kChapterLevel},
    {"zakonczenie", WordUse::kName, kChapterLevel},
    {"zang", WordUse::kLabel, kChapterLevel},
    {"zpev", WordUse::kLabel, kChapterLevel},
    {"zueignung", WordUse::kName, kChapterLevel},
    {"\xCE\xB2\xCE\xB9\xCE\xB2\xCE\xBB\xCE\xB9\xCE\xBF", WordUse::kLabel,
     kDivisionLevel},
    {"\xCE\xB5\xCE\xB9\xCF\x83\xCE\xB1\xCE\xB3\xCF\x89\xCE\xB3\xCE\xB7",
     WordUse::kName, kChapterLevel},
    {"\xCE\xB5\xCF\x80\xCE\xB9\xCE\xBB\xCE\xBF\xCE\xB3\xCE\xBF\xCF\x83",
     WordUse::kName, kChapterLevel},
    {"\xCE\xBA\xCE\xB5\xCF\x86\xCE\xB1\xCE\xBB\xCE\xB1\xCE\xB9\xCE\xBF",
     WordUse::kLabel, kChapterLevel},
    {"\xCE\xBA\xCE\xB5\xCF\x86\xCE\xB1\xCE\xBB\xCE\xB1\xCE\xB9\xCE\xBF\xCE\xBD",
     WordUse::kLabel, kChapterLevel},
    {"\xCE\xBC\xCE\xB5\xCF\x81\xCE\xBF\xCF\x83", WordUse::kLabel,
     kDivisionLevel},
    {"\xCF\x80\xCF\x81\xCE\xB1\xCE\xBE\xCE\xB7", WordUse::kLabel,
     kDivisionLevel},
    {"\xCF\x80\xCF\x81\xCE\xBF\xCE\xBB\xCE\xBF\xCE\xB3\xCE\xBF\xCF\x83",
     WordUse::kName, kChapterLevel},
    {"\xCF\x81\xCE\xB1\xCF\x88\xCF\x89\xCE\xB4\xCE\xB9\xCE\xB1",
     WordUse::kLabel, kChapterLevel},
    {"\xCF\x83\xCE\xBA\xCE\xB7\xCE\xBD\xCE\xB7", WordUse::kLabel,
     kChapterLevel},
    {"\xCF\x84\xCE\xBF\xCE\xBC\xCE\xBF\xCF\x83", WordUse::kLabel,
     kDivisionLevel},
    {"\xD0\xB2\xD0\xB2\xD0\xB5\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5",
     WordUse::kName, kChapterLevel},
    {"\xD0\xB2\xD1\x81\xD1\x82\xD1\x83\xD0\xBF\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xB8"
     "\xD0\xB5",
     WordUse::kName, kChapterLevel},
    {"\xD0\xB3\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0", WordUse::kLabel,
     kChapterLevel},
    {"\xD0\xB4\xD0\xB5\xD0\xB8\xD1\x81\xD1\x82\xD0\xB2\xD0\xB8\xD0\xB5",
     WordUse::kLabel, kDivisionLevel},
    {"\xD0\xB7\xD0\xB0\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87\xD0\xB5\xD0\xBD\xD0\xB8"
     "\xD0\xB5",
     WordUse::kName, kChapterLevel},
    {"\xD0\xBA\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0", WordUse::kLabel,
     kDivisionLevel},
    {"\xD0\xBE\xD1\x82\xD0\xB4\xD0\xB5\xD0\xBB", WordUse::kLabel,
     kDivisionLevel},
    {"\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB5\xD0\xB4\xD0\xBC\xD0\xBE\xD0\xB2\xD0\xB0",
     WordUse::kName, kChapterLevel},
    {"\xD0\xBF\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8C", WordUse::kLabel,
     kChapterLevel},
    {"\xD0\xBF\xD0\xB8\xD1\x81\xD1\x8C\xD0\xBC\xD0\xBE", WordUse::kLabel,
     kChapterLevel},
    {"\xD0\xBF\xD0\xBE\xD1\x81\xD0\xBB\xD0\xB5\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2"
     "\xD0\xB8\xD0\xB5",
     WordUse::kName, kChapterLevel},
    {"\xD0\xBF\xD1\x80\xD0\xB5\xD0\xB4\xD0\xB8\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2"
     "\xD0\xB8\xD0\xB5",
     WordUse::kName, kChapterLevel},
    {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBB\xD0\xBE\xD0\xB6\xD0\xB5\xD0\xBD\xD0\xB8"
     "\xD0\xB5",
     WordUse::kName, kChapterLevel},
    {"\xD0\xBF\xD1\x80\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xB3", WordUse::kName,
     kChapterLevel},
    {"\xD1\x80\xD0\xBE\xD0\xB7\xD0\xB4\xD1\x96\xD0\xBB", WordUse::kLabel,
     kChapterLevel},
    {"\xD1\x82\xD0\xBE\xD0\xBC", WordUse::kLabel, kDivisionLevel},
    {"\xD1\x87\xD0\xB0\xD1\x81\xD1\x82\xD0\xB8\xD0\xBD\xD0\xB0",
     WordUse::kLabel, kDivisionLevel},
    {"\xD1\x87\xD0\xB0\xD1\x81\xD1\x82\xD1\x8C", WordUse::kLabel,
     kDivisionLevel},
    {"\xD1\x8D\xD0\xBF\xD0\xB8\xD0\xBB\xD0\xBE\xD0\xB3", WordUse::kName,
     kChapterLevel},
    {"\xD1\x8F\xD0\xB2\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5",
     WordUse::kLabel, kChapterLevel},
    {"\xE5\x86\x8A", WordUse::kLabel, kDivisionLevel},
    {"\xE5\x86\x8C", WordUse::kLabel, kDivisionLevel},
    {"\xE5\x88\x99", WordUse::kLabel, kChapterLevel},
    {"\xE5\x89\x87", WordUse::kLabel, kChapterLevel},
    {"\xE5\x8D\xB7", WordUse::kLabel, kDivisionLevel},
    {"\xE5\x9B\x9E", WordUse::kLabel, kChapterLevel},
    {"\xE5\x9C\xBA", WordUse::kLabel, kChapterLevel},
    {"\xE5\xA0\xB4", WordUse::kLabel, kChapterLevel},
    {"\xE5\xB7\xBB", WordUse::kLabel, kDivisionLevel},
    {"\xE5\xB9\x95", WordUse::kLabel, kDivisionLevel},
    {"\xE6\x8A\x98", WordUse::kLabel, kChapterLevel},
    {"\xE7\xAB\xA0", WordUse::kLabel, kChapterLevel},
    {"\xE7\xAF\x80", WordUse::kLabel, kChapterLevel},
    {"\xE7\xAF\x87", WordUse::kLabel, kChapterLevel},
    {"\xE7\xB7\xA8", WordUse::kLabel, kDivisionLevel},
    {"\xE7\xBC\x96", WordUse::kLabel, kDivisionLevel},
    {"\xE8\x8A\x82", WordUse::kLabel, kChapterLevel},
    {"\xE8\xA9\xB1", WordUse::kLabel, kChapterLevel},
    {"\xE8\xAA\xB2", WordUse::kLabel, kChapterLevel},
    {"\xE8\xAC\x9B", WordUse::kLabel, kChapterLevel},
    {"\xE8\xAE\xB2", WordUse::kLabel, kChapterLevel},
    {"\xE8\xAF\x9D", WordUse::kLabel, kChapterLevel},
    {"\xE8\xAF\xBE", WordUse::kLabel, kChapterLevel},
    {"\xE9\x83\xA8", WordUse::kLabel, kDivisionLevel},
    {"\xE9\x9B\x86", WordUse::kLabel, kChapterLevel},
    {"\xE9\xA6\x96", WordUse::kLabel, kChapterLevel},
    {"\xEA\xB0\x95", WordUse::kLabel, kChapterLevel},
    {"\xEA\xB3\xBC", WordUse::kLabel, kChapterLevel},
    {"\xEA\xB6\x8C", WordUse::kLabel, kDivisionLevel},
    {"\xEB\xA7\x89", WordUse::kLabel, kDivisionLevel},
    {"\xEB\xB6\x80", WordUse::kLabel, kDivisionLevel},
    {"\xEC\x9E\xA5", WordUse::kLabel, kChapterLevel},
    {"\xEC\xA0\x88", WordUse::kLabel, kChapterLevel},
    {"\xED\x8E\xB8", WordUse::kLabel, kChapterLevel},
    {"\xED\x99\x94", WordUse::kLabel, kChapterLevel},
};

// Number words, folded, sorted by their bytes. Ordinals that change with
// gender or case are listed in each form the finder reads.
constexpr NumberWord kNumberWords[] = {
    {"acht", 8, false},
    {"achtste", 8, true},
    {"achttien", 18, false},
    {"achttiende", 18, true},
    {"achtzehn", 18, false},
    {"achtzig", 80, false},
    {"adertonde", 18, true},
    {"anden", 2, true},
    {"andra", 2, true},
    {"andre", 2, true},
    {"annen", 2, true},
    {"artonde", 18, true},
    {"attende", 8, true},
    {"atti", 80, false},
    {"attiende", 80, true},
    {"attio", 80, false},
    {"attionde", 80, true},
    {"attonde", 8, true},
    {"catorce", 14, false},
    {"catorze", 14, false},
    {"cent", 100, false},
    {"centesima", 100, true},
    {"centesimo", 100, true},
    {"centesimum", 100, true},
    {"centesimus", 100, true},
    {"centieme", 100, true},
    {"cento", 100, false},
    {"cien", 100, false},
    {"ciento", 100, false},
    {"cinco", 5, false},
    {"cincuenta", 50, false},
    {"cinq", 5, false},
    {"cinquanta", 50, false},
    {"cinquante", 50, false},
    {"cinquantieme", 50, true},
    {"cinque", 5, false},
    {"cinquenta", 50, false},
    {"cinquieme", 5, true},
    {"ctrnacta", 14, true},
    {"ctrnacty", 14, true},
    {"ctvrta", 4, true},
    {"ctvrty", 4, true},
    {"ctyricata", 40, true},
    {"ctyricaty", 40, true},
    {"cuadragesima", 40, true},
    {"cuadragesimo", 40, true},
    {"cuarenta", 40, false},
    {"cuarta", 4, true},
    {"cuarto", 4, true},
    {"cuatro", 4, false},
    {"czterdziesta", 40, true},
    {"czterdziesty", 40, true},
    {"czternasta", 14, true},
    {"czternasty", 14, true},
    {"czwarta", 4, true},
    {"czwarty", 4, true},
    {"decima", 10, true},
    {"decimo", 10, true},
    {"decimum", 10, true},
    {"decimus", 10, true},
    {"derde", 3, true},
    {"dertien", 13, false},
    {"dertiende", 13, true},
    {"dertig", 30, false},
    {"dertigste", 30, true},
    {"desata", 10, true},
    {"desaty", 10, true},
    {"deux", 2, false},
    {"deuxieme", 2, true},
    {"devadesata", 90, true},
    {"devadesaty", 90, true},
    {"devata", 9, true},
    {"devatenacta", 19, true},
    {"devatenacty", 19, true},
    {"devaty", 9, true},
    {"dez", 10, false},
    {"dezanove", 19, false},
    {"dezasseis", 16, false},
    {"dezassete", 17, false},
    {"dezenove", 19, false},
    {"dezesseis", 16, false},
    {"dezessete", 17, false},
    {"dezoito", 18, false},
    {"diciannove", 19, false},
    {"diciannovesima", 19, true},
    {"diciannovesimo", 19, true},
    {"diciassette", 17, false},
    {"diciassettesima", 17, true},
    {"diciassettesimo", 17, true},
    {"diciottesima", 18, true},
    {"diciottesimo", 18, true},
    {"diciotto", 18, false},
    {"dieci", 10, false},
    {"diecinueve", 19, false},
    {"dieciocho", 18, false},
    {"dieciseis", 16, false},
    {"diecisiete", 17, false},
    {"diez", 10, false},
    {"dix", 10, false},
    {"dixieme", 10, true},
    {"doce", 12, false},
    {"dodicesima", 12, true},
    {"dodicesimo", 12, true},
    {"dodici", 12, false},
    {"dois", 2, false},
    {"dos", 2, false},
    {"douze", 12, false},
    {"douzieme", 12, true},
    {"doze", 12, false},
    {"drei", 3, false},
    {"dreissig", 30, false},
    {"dreizehn", 13, false},
    {"drie", 3, false},
    {"druga", 2, true},
    {"drugi", 2, true},
    {"druha", 2, true},
    {"druhy", 2, true},
    {"duas", 2, false},
    {"due", 2, false},
    {"duo", 2, false},
    {"duodecima", 12, true},
    {"duodecimo", 12, true},
    {"duodecimum", 12, true},
    {"duodecimus", 12, true},
    {"dvacata", 20, true},
    {"dvacaty", 20, true},
    {"dvanacta", 12, true},
    {"dvanacty", 12, true},
    {"dwudziesta", 20, true},
    {"dwudziesty", 20, true},
    {"dwunasta", 12, true},
    {"dwunasty", 12, true},
    {"dziesiata", 10, true},
    {"dziesiaty", 10, true},
    {"dziewiata", 9, true},
    {"dziewiaty", 9, true},
    {"dziewiecdziesiata", 90, true},
    {"dziewiecdziesiaty", 90, true},
    {"dziewietnasta", 19, true},
    {"dziewietnasty", 19, true},
    {"een", 1, false},
    {"eerste", 1, true},
    {"eight", 8, false},
    {"eighteen", 18, false},
    {"eighteenth", 18, true},
    {"eighth", 8, true},
    {"eightieth", 80, true},
    {"eighty", 80, false},
    {"ein", 1, false},
    {"eine", 1, false},
    {"eins", 1, false},
    {"eleven", 11, false},
    {"eleventh", 11, true},
    {"elf", 11, false},
    {"elfde", 11, true},
    {"elfte", 11, true},
    {"ellevte", 11, true},
    {"elvte", 11, true},
    {"ensimmainen", 1, true},
    {"femte", 5, true},
    {"femtende", 15, true},
    {"femti", 50, false},
    {"femtiende", 50, true},
    {"femtio", 50, false},
    {"femtionde", 50, true},
    {"femtonde", 15, true},
    {"fifteen", 15, false},
    {"fifteenth", 15, true},
    {"fifth", 5, true},
    {"fiftieth", 50, true},
    {"fifty", 50, false},
    {"first", 1, true},
    {"five", 5, false},
    {"fjarde", 4, true},
    {"fjerde", 4, true},
    {"fjortende", 14, true},
    {"fjortonde", 14, true},
    {"forsta", 1, true},
    {"forste", 1, true},
    {"forti", 40, false},
    {"fortiende", 40, true},
    {"fortieth", 40, true},
    {"forty", 40, false},
    {"four", 4, false},
    {"fourteen", 14, false},
    {"fourteenth", 14, true},
    {"fourth", 4, true},
    {"funf", 5, false},
    {"funfzehn", 15, false},
    {"funfzig", 50, false},
    {"fyrre", 40, false},
    {"fyrretyve", 40, false},
    {"fyrretyvende", 40, true},
    {"fyrtio", 40, false},
    {"fyrtionde", 40, true},
    {"honderd", 100, false},
    {"honderdste", 100, true},
    {"huit", 8, false},
    {"huitieme", 8, true},
    {"hundert", 100, false},
    {"hundra", 100, false},
    {"hundrade", 100, true},
    {"hundre", 100, false},
    {"hundred", 100, false},
    {"hundredth", 100, true},
    {"jedenacta", 11, true},
    {"jedenacty", 11, true},
    {"jedenasta", 11, true},
    {"jedenasty", 11, true},
    {"kahdeksan", 8, false},
    {"kahdeksas", 8, true},
    {"kaksi", 2, false},
    {"kolmas", 3, true},
    {"kolme", 3, false},
    {"kuudes", 6, true},
    {"kuusi", 6, false},
    {"kymmenen", 10, false},
    {"kymmenes", 10, true},
    {"negen", 9, false},
    {"negende", 9, true},
    {"negentien", 19, false},
    {"negentiende", 19, true},
    {"negentig", 90, false},
    {"negentigste", 90, true},
    {"nelja", 4, false},
    {"neljas", 4, true},
    {"neuf", 9, false},
    {"neun", 9, false},
    {"neunzehn", 19, false},
    {"neunzig", 90, false},
    {"neuvieme", 9, true},
    {"niende", 9, true},
    {"nine", 9, false},
    {"nineteen", 19, false},
    {"nineteenth", 19, true},
    {"ninetieth", 90, true},
    {"ninety", 90, false},
    {"ninth", 9, true},
    {"nionde", 9, true},
    {"nittende", 19, true},
    {"nitti", 90, false},
    {"nittiende", 90, true},
    {"nittio", 90, false},
    {"nittionde", 90, true},
    {"nittonde", 19, true},
    {"nona", 9, true},
    {"nonagesima", 90, true},
    {"nonagesimo", 90, true},
    {"nonagesimum", 90, true},
    {"nonagesimus", 90, true},
    {"nono", 9, true},
    {"nonum", 9, true},
    {"nonus", 9, true},
    {"novanta", 90, false},
    {"nove", 9, false},
    {"novena", 9, true},
    {"noveno", 9, true},
    {"noventa", 90, false},
    {"nueve", 9, false},
    {"ochenta", 80, false},
    {"ocho", 8, false},
    {"octava", 8, true},
    {"octavo", 8, true},
    {"octavum", 8, true},
    {"octavus", 8, true},
    {"octogesima", 80, true},
    {"octogesimo", 80, true},
    {"octogesimum", 80, true},
    {"octogesimus", 80, true},
    {"oitava", 8, true},
    {"oitavo", 8, true},
    {"oito", 8, false},
    {"once", 11, false},
    {"one", 1, false},
    {"onze", 11, false},
    {"onzieme", 11, true},
    {"osiemdziesiata", 80, true},
    {"osiemdziesiaty", 80, true},
    {"osiemnasta", 18, true},
    {"osiemnasty", 18, true},
    {"osma", 8, true},
    {"osmdesata", 80, true},
    {"osmdesaty", 80, true},
    {"osmnacta", 18, true},
    {"osmnacty", 18, true},
    {"osmy", 8, true},
    {"ottanta", 80, false},
    {"ottava", 8, true},
    {"ottavo", 8, true},
    {"ottende", 8, true},
    {"otto", 8, false},
    {"padesata", 50, true},
    {"padesaty", 50, true},
    {"pata", 5, true},
    {"patnacta", 15, true},
    {"patnacty", 15, true},
    {"paty", 5, true},
    {"piata", 5, true},
    {"piaty", 5, true},
    {"piecdziesiata", 50, true},
    {"piecdziesiaty", 50, true},
    {"pierwsza", 1, true},
    {"pierwszy", 1, true},
    {"pietnasta", 15, true},
    {"pietnasty", 15, true},
    {"premier", 1, true},
    {"premiere", 1, true},
    {"prima", 1, true},
    {"primeira", 1, true},
    {"primeiro", 1, true},
    {"primer", 1, true},
    {"primera", 1, true},
    {"primero", 1, true},
    {"primo", 1, true},
    {"primum", 1, true},
    {"primus", 1, true},
    {"prvni", 1, true},
    {"quadragesima", 40, true},
    {"quadragesimum", 40, true},
    {"quadragesimus", 40, true},
    {"quaranta", 40, false},
    {"quarante", 40, false},
    {"quarantieme", 40, true},
    {"quarenta", 40, false},
    {"quarta", 4, true},
    {"quarto", 4, true},
    {"quartum", 4, true},
    {"quartus", 4, true},
    {"quatorze", 14, false},
    {"quatorzieme", 14, true},
    {"quatre", 4, false},
    {"quatrieme", 4, true},
    {"quatro", 4, false},
    {"quattordicesima", 14, true},
    {"quattordicesimo", 14, true},
    {"quattordici", 14, false},
    {"quattro", 4, false},
    {"quince", 15, false},
    {"quincuagesima", 50, true},
    {"quincuagesimo", 50, true},
    {"quindicesima", 15, true},
    {"quindicesimo", 15, true},
    {"quindici", 15, false},
    {"quinquagesima", 50, true},
    {"quinquagesimum", 50, true},
    {"quinquagesimus", 50, true},
    {"quinta", 5, true},
    {"quinto", 5, true},
    {"quintum", 5, true},
    {"quintus", 5, true},
    {"quinze", 15, false},
    {"quinzieme", 15, true},
    {"sadas", 100, true},
    {"sata", 100, false},
    {"sechs", 6, false},
    {"sechzehn", 16, false},
    {"sechzig", 60, false},
    {"second", 2, true},
    {"seconda", 2, true},
    {"seconde", 2, true},
    {"secondo", 2, true},
    {"secunda", 2, true},
    {"secundum", 2, true},
    {"secundus", 2, true},
    {"sedesata", 60, true},
    {"sedesaty", 60, true},
    {"sedicesima", 16, true},
    {"sedicesimo", 16, true},
    {"sedici", 16, false},
    {"sedma", 7, true},
    {"sedmdesata", 70, true},
    {"sedmdesaty", 70, true},
    {"sedmnacta", 17, true},
    {"sedmnacty", 17, true},
    {"sedmy", 7, true},
    {"segunda", 2, true},
    {"segundo", 2, true},
    {"sei", 6, false},
    {"seis", 6, false},
    {"seitseman", 7, false},
    {"seitsemas", 7, true},
    {"seize", 16, false},
    {"seizieme", 16, true},
    {"sekstende", 16, true},
    {"seksti", 60, false},
    {"sekstiende", 60, true},
    {"sept", 7, false},
    {"septieme", 7, true},
    {"septima", 7, true},
    {"septimo", 7, true},
    {"septimum", 7, true},
    {"septimus", 7, true},
    {"septuagesima", 70, true},
    {"septuagesimo", 70, true},
    {"septuagesimum", 70, true},
    {"septuagesimus", 70, true},
    {"sesenta", 60, false},
    {"sessanta", 60, false},
    {"sesta", 6, true},
    {"sestnacta", 16, true},
    {"sestnacty", 16, true},
    {"sesto", 6, true},
    {"sesty", 6, true},
    {"sete", 7, false},
    {"setenta", 70, false},
    {"setima", 7, true},
    {"setimo", 7, true},
    {"setna", 100, true},
    {"setny", 100, true},
    {"settanta", 70, false},
    {"sette", 7, false},
    {"settima", 7, true},
    {"settimo", 7, true},
    {"seven", 7, false},
    {"seventeen", 17, false},
    {"seventeenth", 17, true},
    {"seventh", 7, true},
    {"seventieth", 70, true},
    {"seventy", 70, false},
    {"sexagesima", 60, true},
    {"sexagesimo", 60, true},
    {"sexagesimum", 60, true},
    {"sexagesimus", 60, true},
    {"sexta", 6, true},
    {"sextio", 60, false},
    {"sextionde", 60, true},
    {"sexto", 6, true},
    {"sextonde", 16, true},
    {"sextum", 6, true},
    {"sextus", 6, true},
    {"sieben", 7, false},
    {"siebzehn", 17, false},
    {"siebzig", 70, false},
    {"siedemdziesiata", 70, true},
    {"siedemdziesiaty", 70, true},
    {"siedemnasta", 17, true},
    {"siedemnasty", 17, true},
    {"siete", 7, false},
    {"siodma", 7, true},
    {"siodmy", 7, true},
    {"six", 6, false},
    {"sixieme", 6, true},
    {"sixteen", 16, false},
    {"sixteenth", 16, true},
    {"sixth", 6, true},
    {"sixtieth", 60, true},
    {"sixty", 60, false},
    {"sjatte", 6, true},
    {"sjette", 6, true},
    {"sjunde", 7, true},
    {"sjuttio", 70, false},
    {"sjuttionde", 70, true},
    {"sjuttonde", 17, true},
    {"soixante", 60, false},
    {"soixantieme", 60, true},
    {"sto", 100, false},
    {"syttende", 17, true},
    {"sytti", 70, false},
    {"syttiende", 70, true},
    {"syvende", 7, true},
    {"szescdziesiata", 60, true},
    {"szescdziesiaty", 60, true},
    {"szesnasta", 16, true},
    {"szesnasty", 16, true},
    {"szosta", 6, true},
    {"szosty", 6, true},
    {"tachtig", 80, false},
    {"tachtigste", 80, true},
    {"ten", 10, false},
    {"tenth", 10, true},
    {"terceira", 3, true},
    {"terceiro", 3, true},
    {"tercer", 3, true},
    {"tercera", 3, true},
    {"tercero", 3, true},
    {"tertia", 3, true},
    {"tertium", 3, true},
    {"tertius", 3, true},
    {"terza", 3, true},
    {"terzo", 3, true},
    {"third", 3, true},
    {"thirteen", 13, false},
    {"thirteenth", 13, true},
    {"thirtieth", 30, true},
    {"thirty", 30, false},
    {"three", 3, false},
    {"tien", 10, false},
    {"tiende", 10, true},
    {"tionde", 10, true},
    {"tjue", 20, false},
    {"tjuende", 20, true},
    {"tjugo", 20, false},
    {"tjugonde", 20, true},
    {"tjugu", 20, false},
    {"toinen", 2, true},
    {"tolfte", 12, true},
    {"tolvte", 12, true},
    {"tre", 3, false},
    {"trece", 13, false},
    {"tredicesima", 13, true},
    {"tredicesimo", 13, true},
    {"tredici", 13, false},
    {"tredive", 30, false},
    {"tredivte", 30, true},
    {"tredje", 3, true},
    {"treinta", 30, false},
    {"treize", 13, false},
    {"treizieme", 13, true},
    {"trenta", 30, false},
    {"trente", 30, false},
    {"trentesima", 30, true},
    {"trentesimo", 30, true},
    {"trentieme", 30, true},
    {"tres", 3, false},
    {"treti", 3, true},
    {"trettende", 13, true},
    {"tretti", 30, false},
    {"trettiende", 30, true},
    {"trettio", 30, false},
    {"trettionde", 30, true},
    {"trettonde", 13, true},
    {"treze", 13, false},
    {"tricata", 30, true},
    {"tricaty", 30, true},
    {"tricesima", 30, true},
    {"tricesimum", 30, true},
    {"tricesimus", 30, true},
    {"trigesima", 30, true},
    {"trigesimo", 30, true},
    {"trigesimum", 30, true},
    {"trigesimus", 30, true},
    {"trinacta", 13, true},
    {"trinacty", 13, true},
    {"trinta", 30, false},
    {"trois", 3, false},
    {"troisieme", 3, true},
    {"trzeci", 3, true},
    {"trzecia", 3, true},
    {"trzydziesta", 30, true},
    {"trzydziesty", 30, true},
    {"trzynasta", 13, true},
    {"trzynasty", 13, true},
    {"twaalf", 12, false},
    {"twaalfde", 12, true},
    {"twee", 2, false},
    {"tweede", 2, true},
    {"twelfth", 12, true},
    {"twelve", 12, false},
    {"twentieth", 20, true},
    {"twenty", 20, false},
    {"twintig", 20, false},
    {"twintigste", 20, true},
    {"two", 2, false},
    {"tyve", 20, false},
    {"tyvende", 20, true},
    {"um", 1, false},
    {"uma", 1, false},
    {"un", 1, false},
    {"una", 1, false},
    {"undecima", 11, true},
    {"undecimo", 11, true},
    {"undecimum", 11, true},
    {"undecimus", 11, true},
    {"undicesima", 11, true},
    {"undicesimo", 11, true},
    {"undici", 11, false},
    {"une", 1, false},
    {"unieme", 1, true},
    {"uno", 1, false},
    {"unus", 1, false},
    {"veertien", 14, false},
    {"veertiende", 14, true},
    {"veertig", 40, false},
    {"veertigste", 40, true},
    {"veinte", 20, false},
    {"veinticinco", 25, false},
    {"veinticuatro", 24, false},
    {"veintidos", 22, false},
    {"veintinueve", 29, false},
    {"veintiocho", 28, false},
    {"veintiseis", 26, false},
    {"veintisiete", 27, false},
    {"veintitres", 23, false},
    {"veintiuno", 21, false},
    {"ventesima", 20, true},
    {"ventesimo", 20, true},
    {"venti", 20, false},
    {"vicesima", 20, true},
    {"vicesimum", 20, true},
    {"vicesimus", 20, true},
    {"vier", 4, false},
    {"vierde", 4, true},
    {"vierzehn", 14, false},
    {"vierzig", 40, false},
    {"vigesima", 20, true},
    {"vigesimo", 20, true},
    {"vigesimum", 20, true},
    {"vigesimus", 20, true},
    {"viides", 5, true},
    {"viisi", 5, false},
    {"vijf", 5, false},
    {"vijfde", 5, true},
    {"vijftien", 15, false},
    {"vijftiende", 15, true},
    {"vijftig", 50, false},
    {"vijftigste", 50, true},
    {"vingt", 20, false},
    {"vingtieme", 20, true},
    {"vingts", 20, false},
    {"vinte", 20, false},
    {"yhdeksan", 9, false},
    {"yhdeksas", 9, true},
    {"yksi", 1, false},
    {"zehn", 10, false},
    {"zes", 6, false},
    {"zesde", 6, true},
    {"zestien", 16, false},
    {"zestiende", 16, true},
    {"zestig", 60, false},
    {"zestigste", 60, true},
    {"zeven", 7, false},
    {"zevende", 7, true},
    {"zeventien", 17, false},
    {"zeventiende", 17, true},
    {"zeventig", 70, false},
    {"zeventigste", 70, true},
    {"zwanzig", 20, false},
    {"zwei", 2, false},
    {"zwolf", 12, false},
    {"\xCE\xB4\xCE\xB5\xCE\xBA\xCE\xB1\xCF\x84\xCE\xB7", 10, true},
    {"\xCE\xB4\xCE\xB5\xCE\xBA\xCE\xB1\xCF\x84\xCE\xBF", 10, true},
    {"\xCE\xB4\xCE\xB5\xCE\xBA\xCE\xB1\xCF\x84\xCE\xBF\xCF\x83", 10, true},
    {"\xCE\xB4\xCE\xB5\xCF\x85\xCF\x84\xCE\xB5\xCF\x81\xCE\xB7", 2, true},
    {"\xCE\xB4\xCE\xB5\xCF\x85\xCF\x84\xCE\xB5\xCF\x81\xCE\xBF", 2, true},
    {"\xCE\xB4\xCE\xB5\xCF\x85\xCF\x84\xCE\xB5\xCF\x81\xCE\xBF\xCF\x83", 2,
     true},
    {"\xCE\xB4\xCF\x89\xCE\xB4\xCE\xB5\xCE\xBA\xCE\xB1\xCF\x84\xCE\xB7", 12,
     true},
    {"\xCE\xB4\xCF\x89\xCE\xB4\xCE\xB5\xCE\xBA\xCE\xB1\xCF\x84\xCE\xBF", 12,
     true},
    {"\xCE\xB4\xCF\x89\xCE\xB4\xCE\xB5\xCE\xBA\xCE\xB1\xCF\x84\xCE\xBF\xCF\x83",
     12, true},
    {"\xCE\xB5\xCE\xB2\xCE\xB4\xCE\xBF\xCE\xBC\xCE\xB7", 7, true},
    {"\xCE\xB5\xCE\xB2\xCE\xB4\xCE\xBF\xCE\xBC\xCE\xB7\xCE\xBA\xCE\xBF\xCF\x83"
     "\xCF\x84\xCE\xB7",
     70, true},
    {"\xCE\xB5\xCE\xB2\xCE\xB4\xCE\xBF\xCE\xBC\xCE\xB7\xCE\xBA\xCE\xBF\xCF\x83"
     "\xCF\x84\xCE\xBF",
     70, true},
    {"\xCE\xB5\xCE\xB2\xCE\xB4\xCE\xBF\xCE\xBC\xCE\xB7\xCE\xBA\xCE\xBF\xCF\x83"
     "\xCF\x84\xCE\xBF\xCF\x83",
     70, true},
    {"\xCE\xB5\xCE\xB2\xCE\xB4\xCE\xBF\xCE\xBC\xCE\xBF", 7, true},
    {"\xCE\xB5\xCE\xB2\xCE\xB4\xCE\xBF\xCE\xBC\xCE\xBF\xCF\x83", 7, true},
    {"\xCE\xB5\xCE\xB9\xCE\xBA\xCE\xBF\xCF\x83\xCF\x84\xCE\xB7", 20, true},
    {"\xCE\xB5\xCE\xB9\xCE\xBA\xCE\xBF\xCF\x83\xCF\x84\xCE\xBF", 20, true},
    {"\xCE\xB5\xCE\xB9\xCE\xBA\xCE\xBF\xCF\x83\xCF\x84\xCE\xBF\xCF\x83", 20,
     true},
    {"\xCE\xB5\xCE\xBA\xCE\xB1\xCF\x84\xCE\xBF\xCF\x83\xCF\x84\xCE\xB7", 100,
     true},
    {"\xCE\xB5\xCE\xBA\xCE\xB1\xCF\x84\xCE\xBF\xCF\x83\xCF\x84\xCE\xBF", 100,
     true},
    {"\xCE\xB5\xCE\xBA\xCE\xB1\xCF\x84\xCE\xBF\xCF\x83\xCF\x84\xCE\xBF\xCF\x83",
     100, true},
    {"\xCE\xB5\xCE\xBA\xCF\x84\xCE\xB7", 6, true},
    {"\xCE\xB5\xCE\xBA\xCF\x84\xCE\xBF", 6, true},
    {"\xCE\xB5\xCE\xBA\xCF\x84\xCE\xBF\xCF\x83", 6, true},
    {"\xCE\xB5\xCE\xBD\xCE\xB1\xCF\x84\xCE\xB7", 9, true},
    {"\xCE\xB5\xCE\xBD\xCE\xB1\xCF\x84\xCE\xBF", 9, true},
    {"\xCE\xB5\xCE\xBD\xCE\xB1\xCF\x84\xCE\xBF\xCF\x83", 9, true},
    {"\xCE\xB5\xCE\xBD\xCE\xB4\xCE\xB5\xCE\xBA\xCE\xB1\xCF\x84\xCE\xB7", 11,
     true},
    {"\xCE\xB5\xCE\xBD\xCE\xB4\xCE\xB5\xCE\xBA\xCE\xB1\xCF\x84\xCE\xBF", 11,
     true},
    {"\xCE\xB5\xCE\xBD\xCE\xB4\xCE\xB5\xCE\xBA\xCE\xB1\xCF\x84\xCE\xBF\xCF\x83",
     11, true},
    {"\xCE\xB5\xCE\xBD\xCE\xB5\xCE\xBD\xCE\xB7\xCE\xBA\xCE\xBF\xCF\x83\xCF\x84"
     "\xCE\xB7",
     90, true},
    {"\xCE\xB5\xCE\xBD\xCE\xB5\xCE\xBD\xCE\xB7\xCE\xBA\xCE\xBF\xCF\x83\xCF\x84"
     "\xCE\xBF",
     90, true},
    {"\xCE\xB5\xCE\xBD\xCE\xB5\xCE\xBD\xCE\xB7\xCE\xBA\xCE\xBF\xCF\x83\xCF\x84"
     "\xCE\xBF\xCF\x83",
     90, true},
    {"\xCE\xB5\xCE\xBE\xCE\xB7\xCE\xBA\xCE\xBF\xCF\x83\xCF\x84\xCE\xB7", 60,
     true},
    {"\xCE\xB5\xCE\xBE\xCE\xB7\xCE\xBA\xCE\xBF\xCF\x83\xCF\x84\xCE\xBF", 60,
     true},
    {"\xCE\xB5\xCE\xBE\xCE\xB7\xCE\xBA\xCE\xBF\xCF\x83\xCF\x84\xCE\xBF\xCF\x83",
     60, true},
    {"\xCE\xBF\xCE\xB3\xCE\xB4\xCE\xBF\xCE\xB7", 8, true},
    {"\xCE\xBF\xCE\xB3\xCE\xB4\xCE\xBF\xCE\xB7\xCE\xBA\xCE\xBF\xCF\x83\xCF\x84"
     "\xCE\xB7",
     80, true},
    {"\xCE\xBF\xCE\xB3\xCE\xB4\xCE\xBF\xCE\xB7\xCE\xBA\xCE\xBF\xCF\x83\xCF\x84"
     "\xCE\xBF",
     80, true},
    {"\xCE\xBF\xCE\xB3\xCE\xB4\xCE\xBF\xCE\xB7\xCE\xBA\xCE\xBF\xCF\x83\xCF\x84"
     "\xCE\xBF\xCF\x83",
     80, true},
    {"\xCE\xBF\xCE\xB3\xCE\xB4\xCE\xBF\xCE\xBF", 8, true},
    {"\xCE\xBF\xCE\xB3\xCE\xB4\xCE\xBF\xCE\xBF\xCF\x83", 8, true},
    {"\xCF\x80\xCE\xB5\xCE\xBC\xCF\x80\xCF\x84\xCE\xB7", 5, true},
    {"\xCF\x80\xCE\xB5\xCE\xBC\xCF\x80\xCF\x84\xCE\xBF", 5, true},
    {"\xCF\x80\xCE\xB5\xCE\xBC\xCF\x80\xCF\x84\xCE\xBF\xCF\x83", 5, true},
    {"\xCF\x80\xCE\xB5\xCE\xBD\xCF\x84\xCE\xB7\xCE\xBA\xCE\xBF\xCF\x83\xCF\x84"
     "\xCE\xB7",
     50, true},
    {"\xCF\x80\xCE\xB5\xCE\xBD\xCF\x84\xCE\xB7\xCE\xBA\xCE\xBF\xCF\x83\xCF\x84"
     "\xCE\xBF",
     50, true},
    {"\xCF\x80\xCE\xB5\xCE\xBD\xCF\x84\xCE\xB7\xCE\xBA\xCE\xBF\xCF\x83\xCF\x84"
     "\xCE\xBF\xCF\x83",
     50, true},
    {"\xCF\x80\xCF\x81\xCF\x89\xCF\x84\xCE\xB7", 1, true},
    {"\xCF\x80\xCF\x81\xCF\x89\xCF\x84\xCE\xBF", 1, true},
    {"\xCF\x80\xCF\x81\xCF\x89\xCF\x84\xCE\xBF\xCF\x83", 1, true},
    {"\xCF\x84\xCE\xB5\xCF\x83\xCF\x83\xCE\xB1\xCF\x81\xCE\xB1\xCE\xBA\xCE\xBF"
     "\xCF\x83\xCF\x84\xCE\xB7",
     40, true},
    {"\xCF\x84\xCE\xB5\xCF\x83\xCF\x83\xCE\xB1\xCF\x81\xCE\xB1\xCE\xBA\xCE\xBF"
     "\xCF\x83\xCF\x84\xCE\xBF",
     40, true},
    {"\xCF\x84\xCE\xB5\xCF\x83\xCF\x83\xCE\xB1\xCF\x81\xCE\xB1\xCE\xBA\xCE\xBF"
     "\xCF\x83\xCF\x84\xCE\xBF\xCF\x83",
     40, true},
    {"\xCF\x84\xCE\xB5\xCF\x84\xCE\xB1\xCF\x81\xCF\x84\xCE\xB7", 4, true},
    {"\xCF\x84\xCE\xB5\xCF\x84\xCE\xB1\xCF\x81\xCF\x84\xCE\xBF", 4, true},
    {"\xCF\x84\xCE\xB5\xCF\x84\xCE\xB1\xCF\x81\xCF\x84\xCE\xBF\xCF\x83", 4,
     true},
    {"\xCF\x84\xCF\x81\xCE\xB9\xCE\xB1\xCE\xBA\xCE\xBF\xCF\x83\xCF\x84\xCE\xB7",
     30, true},
    {"\xCF\x84\xCF\x81\xCE\xB9\xCE\xB1\xCE\xBA\xCE\xBF\xCF\x83\xCF\x84\xCE\xBF",
     30, true},
    {"\xCF\x84\xCF\x81\xCE\xB9\xCE\xB1\xCE\xBA\xCE\xBF\xCF\x83\xCF\x84\xCE\xBF"
     "\xCF\x83",
     30, true},
    {"\xCF\x84\xCF\x81\xCE\xB9\xCF\x84\xCE\xB7", 3, true},
    {"\xCF\x84\xCF\x81\xCE\xB9\xCF\x84\xCE\xBF", 3, true},
    {"\xCF\x84\xCF\x81\xCE\xB9\xCF\x84\xCE\xBF\xCF\x83", 3, true},
    {"\xD0\xB2\xD0\xBE\xD1\x81\xD0\xB5\xD0\xBC\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86"
     "\xD0\xB0\xD1\x82\xD0\xB0\xD1\x8F",
     18, true},
    {"\xD0\xB2\xD0\xBE\xD1\x81\xD0\xB5\xD0\xBC\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86"
     "\xD0\xB0\xD1\x82\xD0\xBE\xD0\xB5",
     18, true},
    {"\xD0\xB2\xD0\xBE\xD1\x81\xD0\xB5\xD0\xBC\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86"
     "\xD0\xB0\xD1\x82\xD1\x8B\xD0\xB8",
     18, true},
    {"\xD0\xB2\xD0\xBE\xD1\x81\xD0\xB5\xD0\xBC\xD1\x8C\xD0\xB4\xD0\xB5\xD1\x81"
     "\xD1\x8F\xD1\x82",
     80, false},
    {"\xD0\xB2\xD0\xBE\xD1\x81\xD1\x8C\xD0\xBC\xD0\xB0", 8, true},
    {"\xD0\xB2\xD0\xBE\xD1\x81\xD1\x8C\xD0\xBC\xD0\xB0\xD1\x8F", 8, true},
    {"\xD0\xB2\xD0\xBE\xD1\x81\xD1\x8C\xD0\xBC\xD0\xB5", 8, true},
    {"\xD0\xB2\xD0\xBE\xD1\x81\xD1\x8C\xD0\xBC\xD0\xB8\xD0\xB4\xD0\xB5\xD1\x81"
     "\xD1\x8F\xD1\x82\xD0\xB0\xD1\x8F",
     80, true},
    {"\xD0\xB2\xD0\xBE\xD1\x81\xD1\x8C\xD0\xBC\xD0\xB8\xD0\xB4\xD0\xB5\xD1\x81"
     "\xD1\x8F\xD1\x82\xD0\xBE\xD0\xB5",
     80, true},
    {"\xD0\xB2\xD0\xBE\xD1\x81\xD1\x8C\xD0\xBC\xD0\xB8\xD0\xB4\xD0\xB5\xD1\x81"
     "\xD1\x8F\xD1\x82\xD1\x8B\xD0\xB8",
     80, true},
    {"\xD0\xB2\xD0\xBE\xD1\x81\xD1\x8C\xD0\xBC\xD0\xB8\xD0\xB8", 8, true},
    {"\xD0\xB2\xD0\xBE\xD1\x81\xD1\x8C\xD0\xBC\xD0\xBE\xD0\xB5", 8, true},
    {"\xD0\xB2\xD0\xBE\xD1\x81\xD1\x8C\xD0\xBC\xD0\xBE\xD0\xB8", 8, true},
    {"\xD0\xB2\xD1\x82\xD0\xBE\xD1\x80\xD0\xB0", 2, true},
    {"\xD0\xB2\xD1\x82\xD0\xBE\xD1\x80\xD0\xB0\xD1\x8F", 2, true},
    {"\xD0\xB2\xD1\x82\xD0\xBE\xD1\x80\xD0\xB8", 2, true},
    {"\xD0\xB2\xD1\x82\xD0\xBE\xD1\x80\xD0\xBE", 2, true},
    {"\xD0\xB2\xD1\x82\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB5", 2, true},
    {"\xD0\xB2\xD1\x82\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB8", 2, true},
    {"\xD0\xB4\xD0\xB2\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82\xD0\xB0\xD1\x8F",
     20, true},
    {"\xD0\xB4\xD0\xB2\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82\xD0\xBE\xD0\xB5",
     20, true},
    {"\xD0\xB4\xD0\xB2\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82\xD1\x8B\xD0\xB8",
     20, true},
    {"\xD0\xB4\xD0\xB2\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82\xD1\x8C", 20,
     false},
    {"\xD0\xB4\xD0\xB2\xD0\xB5\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82"
     "\xD0\xB0\xD1\x8F",
     12, true},
    {"\xD0\xB4\xD0\xB2\xD0\xB5\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82"
     "\xD0\xBE\xD0\xB5",
     12, true},
    {"\xD0\xB4\xD0\xB2\xD0\xB5\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82"
     "\xD1\x8B\xD0\xB8",
     12, true},
    {"\xD0\xB4\xD0\xB5\xD0\xB2'\xD1\x8F\xD1\x82\xD0\xB0", 9, true},
    {"\xD0\xB4\xD0\xB5\xD0\xB2'\xD1\x8F\xD1\x82\xD0\xB5", 9, true},
    {"\xD0\xB4\xD0\xB5\xD0\xB2'\xD1\x8F\xD1\x82\xD0\xB8\xD0\xB8", 9, true},
    {"\xD0\xB4\xD0\xB5\xD0\xB2\xD0\xB5\xD1\x82\xD0\xB0", 9, true},
    {"\xD0\xB4\xD0\xB5\xD0\xB2\xD0\xB5\xD1\x82\xD0\xB8", 9, true},
    {"\xD0\xB4\xD0\xB5\xD0\xB2\xD0\xB5\xD1\x82\xD0\xBE", 9, true},
    {"\xD0\xB4\xD0\xB5\xD0\xB2\xD1\x8F\xD0\xBD\xD0\xBE\xD1\x81\xD1\x82\xD0\xB0"
     "\xD1\x8F",
     90, true},
    {"\xD0\xB4\xD0\xB5\xD0\xB2\xD1\x8F\xD0\xBD\xD0\xBE\xD1\x81\xD1\x82\xD0\xBE",
     90, false},
    {"\xD0\xB4\xD0\xB5\xD0\xB2\xD1\x8F\xD0\xBD\xD0\xBE\xD1\x81\xD1\x82\xD0\xBE"
     "\xD0\xB5",
     90, true},
    {"\xD0\xB4\xD0\xB5\xD0\xB2\xD1\x8F\xD0\xBD\xD0\xBE\xD1\x81\xD1\x82\xD1\x8B"
     "\xD0\xB8",
     90, true},
    {"\xD0\xB4\xD0\xB5\xD0\xB2\xD1\x8F\xD1\x82\xD0\xB0\xD1\x8F", 9, true},
    {"\xD0\xB4\xD0\xB5\xD0\xB2\xD1\x8F\xD1\x82\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86"
     "\xD0\xB0\xD1\x82\xD0\xB0\xD1\x8F",
     19, true},
    {"\xD0\xB4\xD0\xB5\xD0\xB2\xD1\x8F\xD1\x82\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86"
     "\xD0\xB0\xD1\x82\xD0\xBE\xD0\xB5",
     19, true},
    {"\xD0\xB4\xD0\xB5\xD0\xB2\xD1\x8F\xD1\x82\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86"
     "\xD0\xB0\xD1\x82\xD1\x8B\xD0\xB8",
     19, true},
    {"\xD0\xB4\xD0\xB5\xD0\xB2\xD1\x8F\xD1\x82\xD0\xBE\xD0\xB5", 9, true},
    {"\xD0\xB4\xD0\xB5\xD0\xB2\xD1\x8F\xD1\x82\xD1\x8B\xD0\xB8", 9, true},
    {"\xD0\xB4\xD0\xB5\xD0\xB2\xE2\x80\x99\xD1\x8F\xD1\x82\xD0\xB0", 9, true},
    {"\xD0\xB4\xD0\xB5\xD0\xB2\xE2\x80\x99\xD1\x8F\xD1\x82\xD0\xB5", 9, true},
    {"\xD0\xB4\xD0\xB5\xD0\xB2\xE2\x80\x99\xD1\x8F\xD1\x82\xD0\xB8\xD0\xB8", 9,
     true},
    {"\xD0\xB4\xD0\xB5\xD1\x81\xD0\xB5\xD1\x82\xD0\xB0", 10, true},
    {"\xD0\xB4\xD0\xB5\xD1\x81\xD0\xB5\xD1\x82\xD0\xB8", 10, true},
    {"\xD0\xB4\xD0\xB5\xD1\x81\xD0\xB5\xD1\x82\xD0\xBE", 10, true},
    {"\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8F\xD1\x82\xD0\xB0", 10, true},
    {"\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8F\xD1\x82\xD0\xB0\xD1\x8F", 10, true},
    {"\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8F\xD1\x82\xD0\xB5", 10, true},
    {"\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8F\xD1\x82\xD0\xB8\xD0\xB8", 10, true},
    {"\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8F\xD1\x82\xD0\xBE\xD0\xB5", 10, true},
    {"\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8F\xD1\x82\xD1\x8B\xD0\xB8", 10, true},
    {"\xD0\xB4\xD1\x80\xD1\x83\xD0\xB3\xD0\xB0", 2, true},
    {"\xD0\xB4\xD1\x80\xD1\x83\xD0\xB3\xD0\xB5", 2, true},
    {"\xD0\xB4\xD1\x80\xD1\x83\xD0\xB3\xD0\xB8\xD0\xB8", 2, true},
    {"\xD0\xBE\xD0\xB4\xD0\xB8\xD0\xBD\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0"
     "\xD1\x82\xD0\xB0\xD1\x8F",
     11, true},
    {"\xD0\xBE\xD0\xB4\xD0\xB8\xD0\xBD\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0"
     "\xD1\x82\xD0\xBE\xD0\xB5",
     11, true},
    {"\xD0\xBE\xD0\xB4\xD0\xB8\xD0\xBD\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0"
     "\xD1\x82\xD1\x8B\xD0\xB8",
     11, true},
    {"\xD0\xBE\xD1\x81\xD0\xBC\xD0\xB0", 8, true},
    {"\xD0\xBE\xD1\x81\xD0\xBC\xD0\xB8", 8, true},
    {"\xD0\xBE\xD1\x81\xD0\xBC\xD0\xBE", 8, true},
    {"\xD0\xBF'\xD1\x8F\xD1\x82\xD0\xB0", 5, true},
    {"\xD0\xBF'\xD1\x8F\xD1\x82\xD0\xB5", 5, true},
    {"\xD0\xBF'\xD1\x8F\xD1\x82\xD0\xB8\xD0\xB8", 5, true},
    {"\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB0\xD1\x8F", 1, true},
    {"\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB2\xD0\xBE\xD0\xB5", 1, true},
    {"\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB2\xD1\x8B\xD0\xB8", 1, true},
    {"\xD0\xBF\xD0\xB5\xD1\x80\xD1\x88\xD0\xB0", 1, true},
    {"\xD0\xBF\xD0\xB5\xD1\x80\xD1\x88\xD0\xB5", 1, true},
    {"\xD0\xBF\xD0\xB5\xD1\x80\xD1\x88\xD0\xB8\xD0\xB8", 1, true},
    {"\xD0\xBF\xD0\xB5\xD1\x82\xD0\xB0", 5, true},
    {"\xD0\xBF\xD0\xB5\xD1\x82\xD0\xB8", 5, true},
    {"\xD0\xBF\xD0\xB5\xD1\x82\xD0\xBE", 5, true},
    {"\xD0\xBF\xD1\x8A\xD1\x80\xD0\xB2\xD0\xB0", 1, true},
    {"\xD0\xBF\xD1\x8A\xD1\x80\xD0\xB2\xD0\xB8", 1, true},
    {"\xD0\xBF\xD1\x8A\xD1\x80\xD0\xB2\xD0\xBE", 1, true},
    {"\xD0\xBF\xD1\x8F\xD1\x82\xD0\xB0\xD1\x8F", 5, true},
    {"\xD0\xBF\xD1\x8F\xD1\x82\xD0\xB8\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8F\xD1\x82"
     "\xD0\xB0\xD1\x8F",
     50, true},
    {"\xD0\xBF\xD1\x8F\xD1\x82\xD0\xB8\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8F\xD1\x82"
     "\xD0\xBE\xD0\xB5",
     50, true},
    {"\xD0\xBF\xD1\x8F\xD1\x82\xD0\xB8\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8F\xD1\x82"
     "\xD1\x8B\xD0\xB8",
     50, true},
    {"\xD0\xBF\xD1\x8F\xD1\x82\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82"
     "\xD0\xB0\xD1\x8F",
     15, true},
    {"\xD0\xBF\xD1\x8F\xD1\x82\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82"
     "\xD0\xBE\xD0\xB5",
     15, true},
    {"\xD0\xBF\xD1\x8F\xD1\x82\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82"
     "\xD1\x8B\xD0\xB8",
     15, true},
    {"\xD0\xBF\xD1\x8F\xD1\x82\xD0\xBE\xD0\xB5", 5, true},
    {"\xD0\xBF\xD1\x8F\xD1\x82\xD1\x8B\xD0\xB8", 5, true},
    {"\xD0\xBF\xD1\x8F\xD1\x82\xD1\x8C\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8F\xD1\x82",
     50, false},
    {"\xD0\xBF\xE2\x80\x99\xD1\x8F\xD1\x82\xD0\xB0", 5, true},
    {"\xD0\xBF\xE2\x80\x99\xD1\x8F\xD1\x82\xD0\xB5", 5, true},
    {"\xD0\xBF\xE2\x80\x99\xD1\x8F\xD1\x82\xD0\xB8\xD0\xB8", 5, true},
    {"\xD1\x81\xD0\xB5\xD0\xB4\xD0\xBC\xD0\xB0", 7, true},
    {"\xD1\x81\xD0\xB5\xD0\xB4\xD0\xBC\xD0\xB8", 7, true},
    {"\xD1\x81\xD0\xB5\xD0\xB4\xD0\xBC\xD0\xBE", 7, true},
    {"\xD1\x81\xD0\xB5\xD0\xB4\xD1\x8C\xD0\xBC\xD0\xB0\xD1\x8F", 7, true},
    {"\xD1\x81\xD0\xB5\xD0\xB4\xD1\x8C\xD0\xBC\xD0\xBE\xD0\xB5", 7, true},
    {"\xD1\x81\xD0\xB5\xD0\xB4\xD1\x8C\xD0\xBC\xD0\xBE\xD0\xB8", 7, true},
    {"\xD1\x81\xD0\xB5\xD0\xBC\xD0\xB8\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8F\xD1\x82"
     "\xD0\xB0\xD1\x8F",
     70, true},
    {"\xD1\x81\xD0\xB5\xD0\xBC\xD0\xB8\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8F\xD1\x82"
     "\xD0\xBE\xD0\xB5",
     70, true},
    {"\xD1\x81\xD0\xB5\xD0\xBC\xD0\xB8\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8F\xD1\x82"
     "\xD1\x8B\xD0\xB8",
     70, true},
    {"\xD1\x81\xD0\xB5\xD0\xBC\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82"
     "\xD0\xB0\xD1\x8F",
     17, true},
    {"\xD1\x81\xD0\xB5\xD0\xBC\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82"
     "\xD0\xBE\xD0\xB5",
     17, true},
    {"\xD1\x81\xD0\xB5\xD0\xBC\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82"
     "\xD1\x8B\xD0\xB8",
     17, true},
    {"\xD1\x81\xD0\xB5\xD0\xBC\xD1\x8C\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8F\xD1\x82",
     70, false},
    {"\xD1\x81\xD0\xBE\xD1\x80\xD0\xBE\xD0\xBA", 40, false},
    {"\xD1\x81\xD0\xBE\xD1\x80\xD0\xBE\xD0\xBA\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x8F",
     40, true},
    {"\xD1\x81\xD0\xBE\xD1\x80\xD0\xBE\xD0\xBA\xD0\xBE\xD0\xB2\xD0\xBE\xD0\xB5",
     40, true},
    {"\xD1\x81\xD0\xBE\xD1\x80\xD0\xBE\xD0\xBA\xD0\xBE\xD0\xB2\xD0\xBE\xD0\xB8",
     40, true},
    {"\xD1\x81\xD0\xBE\xD1\x82\xD0\xB0\xD1\x8F", 100, true},
    {"\xD1\x81\xD0\xBE\xD1\x82\xD0\xBE\xD0\xB5", 100, true},
    {"\xD1\x81\xD0\xBE\xD1\x82\xD1\x8B\xD0\xB8", 100, true},
    {"\xD1\x81\xD1\x82\xD0\xBE", 100, false},
    {"\xD1\x81\xD1\x8C\xD0\xBE\xD0\xBC\xD0\xB0", 7, true},
    {"\xD1\x81\xD1\x8C\xD0\xBE\xD0\xBC\xD0\xB5", 7, true},
    {"\xD1\x81\xD1\x8C\xD0\xBE\xD0\xBC\xD0\xB8\xD0\xB8", 7, true},
    {"\xD1\x82\xD1\x80\xD0\xB5\xD1\x82\xD0\xB0", 3, true},
    {"\xD1\x82\xD1\x80\xD0\xB5\xD1\x82\xD0\xB8", 3, true},
    {"\xD1\x82\xD1\x80\xD0\xB5\xD1\x82\xD0\xB8\xD0\xB8", 3, true},
    {"\xD1\x82\xD1\x80\xD0\xB5\xD1\x82\xD0\xBE", 3, true},
    {"\xD1\x82\xD1\x80\xD0\xB5\xD1\x82\xD1\x8C\xD0\xB5", 3, true},
    {"\xD1\x82\xD1\x80\xD0\xB5\xD1\x82\xD1\x8C\xD1\x8F", 3, true},
    {"\xD1\x82\xD1\x80\xD0\xB5\xD1\x82\xD1\x8F", 3, true},
    {"\xD1\x82\xD1\x80\xD0\xB5\xD1\x82\xD1\x94", 3, true},
    {"\xD1\x82\xD1\x80\xD0\xB5\xD1\x82\xD1\x96\xD0\xB8", 3, true},
    {"\xD1\x82\xD1\x80\xD0\xB8\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82\xD0\xB0\xD1\x8F",
     30, true},
    {"\xD1\x82\xD1\x80\xD0\xB8\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82\xD0\xBE\xD0\xB5",
     30, true},
    {"\xD1\x82\xD1\x80\xD0\xB8\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82\xD1\x8B\xD0\xB8",
     30, true},
    {"\xD1\x82\xD1\x80\xD0\xB8\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82\xD1\x8C", 30,
     false},
    {"\xD1\x82\xD1\x80\xD0\xB8\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82"
     "\xD0\xB0\xD1\x8F",
     13, true},
    {"\xD1\x82\xD1\x80\xD0\xB8\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82"
     "\xD0\xBE\xD0\xB5",
     13, true},
    {"\xD1\x82\xD1\x80\xD0\xB8\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82"
     "\xD1\x8B\xD0\xB8",
     13, true},
    {"\xD1\x87\xD0\xB5\xD1\x82\xD0\xB2\xD0\xB5\xD1\x80\xD1\x82\xD0\xB0", 4,
     true},
    {"\xD1\x87\xD0\xB5\xD1\x82\xD0\xB2\xD0\xB5\xD1\x80\xD1\x82\xD0\xB0\xD1\x8F",
     4, true},
    {"\xD1\x87\xD0\xB5\xD1\x82\xD0\xB2\xD0\xB5\xD1\x80\xD1\x82\xD0\xB5", 4,
     true},
    {"\xD1\x87\xD0\xB5\xD1\x82\xD0\xB2\xD0\xB5\xD1\x80\xD1\x82\xD0\xB8\xD0\xB8",
     4, true},
    {"\xD1\x87\xD0\xB5\xD1\x82\xD0\xB2\xD0\xB5\xD1\x80\xD1\x82\xD0\xBE\xD0\xB5",
     4, true},
    {"\xD1\x87\xD0\xB5\xD1\x82\xD0\xB2\xD0\xB5\xD1\x80\xD1\x82\xD1\x8B\xD0\xB8",
     4, true},
    {"\xD1\x87\xD0\xB5\xD1\x82\xD0\xB2\xD1\x8A\xD1\x80\xD1\x82\xD0\xB0", 4,
     true},
    {"\xD1\x87\xD0\xB5\xD1\x82\xD0\xB2\xD1\x8A\xD1\x80\xD1\x82\xD0\xB8", 4,
     true},
    {"\xD1\x87\xD0\xB5\xD1\x82\xD0\xB2\xD1\x8A\xD1\x80\xD1\x82\xD0\xBE", 4,
     true},
    {"\xD1\x87\xD0\xB5\xD1\x82\xD1\x8B\xD1\x80\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86"
     "\xD0\xB0\xD1\x82\xD0\xB0\xD1\x8F",
     14, true},
    {"\xD1\x87\xD0\xB5\xD1\x82\xD1\x8B\xD1\x80\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86"
     "\xD0\xB0\xD1\x82\xD0\xBE\xD0\xB5",
     14, true},
    {"\xD1\x87\xD0\xB5\xD1\x82\xD1\x8B\xD1\x80\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86"
     "\xD0\xB0\xD1\x82\xD1\x8B\xD0\xB8",
     14, true},
    {"\xD1\x88\xD0\xB5\xD1\x81\xD1\x82\xD0\xB0", 6, true},
    {"\xD1\x88\xD0\xB5\xD1\x81\xD1\x82\xD0\xB0\xD1\x8F", 6, true},
    {"\xD1\x88\xD0\xB5\xD1\x81\xD1\x82\xD0\xB8", 6, true},
    {"\xD1\x88\xD0\xB5\xD1\x81\xD1\x82\xD0\xB8\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8F"
     "\xD1\x82\xD0\xB0\xD1\x8F",
     60, true},
    {"\xD1\x88\xD0\xB5\xD1\x81\xD1\x82\xD0\xB8\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8F"
     "\xD1\x82\xD0\xBE\xD0\xB5",
     60, true},
    {"\xD1\x88\xD0\xB5\xD1\x81\xD1\x82\xD0\xB8\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8F"
     "\xD1\x82\xD1\x8B\xD0\xB8",
     60, true},
    {"\xD1\x88\xD0\xB5\xD1\x81\xD1\x82\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0"
     "\xD1\x82\xD0\xB0\xD1\x8F",
     16, true},
    {"\xD1\x88\xD0\xB5\xD1\x81\xD1\x82\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0"
     "\xD1\x82\xD0\xBE\xD0\xB5",
     16, true},
    {"\xD1\x88\xD0\xB5\xD1\x81\xD1\x82\xD0\xBD\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0"
     "\xD1\x82\xD1\x8B\xD0\xB8",
     16, true},
    {"\xD1\x88\xD0\xB5\xD1\x81\xD1\x82\xD0\xBE", 6, true},
    {"\xD1\x88\xD0\xB5\xD1\x81\xD1\x82\xD0\xBE\xD0\xB5", 6, true},
    {"\xD1\x88\xD0\xB5\xD1\x81\xD1\x82\xD0\xBE\xD0\xB8", 6, true},
    {"\xD1\x88\xD0\xB5\xD1\x81\xD1\x82\xD1\x8C\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8F"
     "\xD1\x82",
     60, false},
    {"\xD1\x88\xD0\xBE\xD1\x81\xD1\x82\xD0\xB0", 6, true},
    {"\xD1\x88\xD0\xBE\xD1\x81\xD1\x82\xD0\xB5", 6, true},
    {"\xD1\x88\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8\xD0\xB8", 6, true},
};

// The parts of compound numbers, folded, sorted by their bytes.
constexpr NumberPart kNumberParts[] = {
    {"and", 0, false, NumberJoin::kConnector, true},
    {"cinquant", 50, false, NumberJoin::kPlain, false},
    {"cinquesima", 5, true, NumberJoin::kPlain, false},
    {"cinquesimo", 5, true, NumberJoin::kPlain, false},
    {"de", 0, false, NumberJoin::kFromTens, false},
    {"duesima", 2, true, NumberJoin::kPlain, false},
    {"duesimo", 2, true, NumberJoin::kPlain, false},
    {"e", 0, false, NumberJoin::kConnector, true},
    {"en", 0, false, NumberJoin::kConnector, false},
    {"en", 1, false, NumberJoin::kPlain, false},
    {"et", 0, false, NumberJoin::kConnector, true},
    {"fem", 5, false, NumberJoin::kPlain, false},
    {"fir", 4, false, NumberJoin::kPlain, false},
    {"fire", 4, false, NumberJoin::kPlain, false},
    {"fjerd", 4, false, NumberJoin::kPlain, false},
    {"halv", 0, false, NumberJoin::kHalf, false},
    {"kahdeksatta", 70, false, NumberJoin::kAfterUnit, false},
    {"kahdes", 2, true, NumberJoin::kPlain, false},
    {"kolmatta", 20, false, NumberJoin::kAfterUnit, false},
    {"kuudetta", 50, false, NumberJoin::kAfterUnit, false},
    {"kymmenes", 10, true, NumberJoin::kTimesUnit, false},
    {"kymmenetta", 90, false, NumberJoin::kAfterUnit, false},
    {"kymmenta", 10, false, NumberJoin::kTimesUnit, false},
    {"neljatta", 30, false, NumberJoin::kAfterUnit, false},
    {"ni", 9, false, NumberJoin::kPlain, false},
    {"novant", 90, false, NumberJoin::kPlain, false},
    {"novesima", 9, true, NumberJoin::kPlain, false},
    {"novesimo", 9, true, NumberJoin::kPlain, false},
    {"og", 0, false, NumberJoin::kConnector, false},
    {"ottant", 80, false, NumberJoin::kPlain, false},
    {"otte", 8, false, NumberJoin::kPlain, false},
    {"ottesima", 8, true, NumberJoin::kPlain, false},
    {"ottesimo", 8, true, NumberJoin::kPlain, false},
    {"quarant", 40, false, NumberJoin::kPlain, false},
    {"quattresima", 4, true, NumberJoin::kPlain, false},
    {"quattresimo", 4, true, NumberJoin::kPlain, false},
    {"seiesima", 6, true, NumberJoin::kPlain, false},
    {"seiesimo", 6, true, NumberJoin::kPlain, false},
    {"seitsematta", 60, false, NumberJoin::kAfterUnit, false},
    {"seks", 6, false, NumberJoin::kPlain, false},
    {"sessant", 60, false, NumberJoin::kPlain, false},
    {"settant", 70, false, NumberJoin::kPlain, false},
    {"settesima", 7, true, NumberJoin::kPlain, false},
    {"settesimo", 7, true, NumberJoin::kPlain, false},
    {"sindstyve", 20, false, NumberJoin::kTimesUnit, false},
    {"sindstyvende", 20, true, NumberJoin::kTimesUnit, false},
    {"syv", 7, false, NumberJoin::kPlain, false},
    {"to", 2, false, NumberJoin::kPlain, false},
    {"toista", 10, false, NumberJoin::kAfterUnit, false},
    {"tred", 3, false, NumberJoin::kPlain, false},
    {"treesima", 3, true, NumberJoin::kPlain, false},
    {"treesimo", 3, true, NumberJoin::kPlain, false},
    {"trent", 30, false, NumberJoin::kPlain, false},
    {"und", 0, false, NumberJoin::kConnector, false},
    {"unesima", 1, true, NumberJoin::kPlain, false},
    {"unesimo", 1, true, NumberJoin::kPlain, false},
    {"vent", 20, false, NumberJoin::kPlain, false},
    {"viidetta", 40, false, NumberJoin::kAfterUnit, false},
    {"vingt", 20, false, NumberJoin::kTimesUnit, false},
    {"vingtieme", 20, true, NumberJoin::kTimesUnit, false},
    {"vingts", 20, false, NumberJoin::kTimesUnit, false},
    {"y", 0, false, NumberJoin::kConnector, true},
    {"yhdeksatta", 80, false, NumberJoin::kAfterUnit, false},
    {"yhdes", 1, true, NumberJoin::kPlain, false},
};

// Articles, folded, in the byte order that isIn's binary search relies on; a new one must go in
// its sorted place or it may not be found. "l" stands by itself for the elided form, without its
// apostrophe. Words that are both an article and the number one, such as "un", "una", "ein" and
// "een", are not here but in kNumberWords with the value 1, so isArticle says no to them.
constexpr std::string_view kArticles[] = {
    "das", "de", "den", "der", "die", "el", "gli", "het", "il",
    "l",   "la", "las", "le",  "les", "lo", "los", "the",
};

// Headings of contents lists.
constexpr std::string_view kContentsHeadings[] = {
    "chapters",
    "contenido",
    "contenidos",
    "contents",
    "contents page",
    "conteudo",
    "index of chapters",
    "indhold",
    "indice",
    "indice dos capitulos",
    "indice general",
    "inhalt",
    "inhaltsverzeichnis",
    "inhoud",
    "inhoudsopgave",
    "innehall",
    "innhold",
    "list of chapters",
    "list of contents",
    "obsah",
    "sisallys",
    "sisallysluettelo",
    "sommaire",
    "spis tresci",
    "sumario",
    "tabla de materias",
    "table des matieres",
    "table of contents",
    "the contents",
    "\xCF\x80\xCE\xB5\xCF\x81\xCE\xB9\xCE\xB5\xCF\x87\xCE\xBF\xCE\xBC\xCE\xB5"
    "\xCE\xBD\xCE\xB1",
    "\xD0\xBE\xD0\xB3\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xB8"
    "\xD0\xB5",
    "\xD1\x81\xD0\xBE\xD0\xB4\xD0\xB5\xD1\x80\xD0\xB6\xD0\xB0\xD0\xBD\xD0\xB8"
    "\xD0\xB5",
};

// Headings of lists of illustrations, maps and plates.
constexpr std::string_view kIllustrationHeadings[] = {
    "illustrations",
    "list of illustrations",
    "list of maps",
    "list of plates",
    "plates",
    "table des gravures",
    "table des illustrations",
    "table of illustrations",
    "verzeichnis der abbildungen",
};

// Lines that close a book.
constexpr std::string_view kClosingLines[] = {
    "einde",
    "end",
    "ende",
    "explicit",
    "fim",
    "fin",
    "fine",
    "finis",
    "konec",
    "koniec",
    "loppu",
    "slut",
    "slutt",
    "the end",
    "\xCF\x84\xCE\xB5\xCE\xBB\xCE\xBF\xCF\x83",
    "\xD0\xBA\xD0\xBE\xD0\xBD\xD0\xB5\xD1\x86",
};

// Words that open the last line of an old-style book.
constexpr std::string_view kEndWords[] = {
    "einde", "end",   "ende",   "fim",   "fin",
    "fine",  "konec", "koniec", "loppu", "slut",
};

// Marker lines, small and with no spaces, by how they open.
constexpr std::string_view kStartMarkers[] = {
    "***start of",
    "*end*the small print",
    "*end the small print",
};
// These are compared with the start of what markerForm returns, so they must be written in that
// form: small letters, single spaces, and no space after the opening asterisks. "*** END OF THE
// PROJECT" becomes "***end of the project" and so meets the first entry. opensWithOneOf tries them
// in turn, so their order does not matter. A new one must open with an asterisk or with a word of
// kEndWords, since mayBeMarker turns other lines away before this table is read.
constexpr std::string_view kEndMarkers[] = {
    "***end of",
    "end of project gutenberg",
    "end of the project gutenberg",
    "end of this project gutenberg",
};

// The order the tables are sorted in, that of std::string_view; most
// words part at their first byte, read here without a call to memcmp.
bool wordBefore(std::string_view a, std::string_view b) {
  // Both emptiness tests must come before the first bytes are read, as an empty view has no byte
  // 0. When the first bytes differ they settle the order by themselves: "band" stands before
  // "canto" because 'b' is less than 'c', whatever follows.
  if (!a.empty() && !b.empty() && a[0] != b[0]) {
    // The bytes are compared as unsigned, as std::string_view compares them. Where char is signed,
    // the byte 0xD0 would otherwise count as -48 and stand before 'a' (97); as unsigned it is 208
    // and stands after 'z'. The tables put their Greek, Cyrillic and East Asian words after the
    // Latin ones, so a signed comparison would send the binary search the wrong way.
    return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
  }
  // Reached when the first bytes are equal or when a word is empty. The full comparison puts a
  // word before its own extensions, "end" before "ende", and an empty word before every other.
  return a < b;
}

// Looks a word up in a whole sorted table and returns a pointer to its entry in that table, or
// null when there is none. The entry type needs a `word` that compares as a string_view. Where a
// word has several entries the first is returned: "en" in kNumberParts gives the connector with
// value 0, not the unit with value 1 that follows it.
template <typename Entry, std::size_t N>
const Entry* findIn(const Entry (&table)[N], std::string_view word) {
  const Entry* end = table + N;
  const Entry* at = std::lower_bound(
      table, end, word, [](const Entry& entry, std::string_view w) {
        return wordBefore(entry.word, w);
      });
  // The search gives the first entry that is not less than the word, which may be the table's end
  // or a different word: "fe" looked up in kNumberParts lands on "fem". So the end is ruled out
  // first, as it must not be read, and then the word is compared in full.
  return at != end && at->word == word ? at : nullptr;
}

// Where the words that open with each byte begin in a large sorted table,
// worked out when the program is built: a look-up searches only the words
// that share the first byte of the word it looks for. start[b] is the
// first entry whose word opens with a byte of b or more (an empty word
// opens with none).
struct FirstByteIndex {
  // There are 257 places and not 256 so that the range of byte b can be read as start[b] to
  // start[b + 1] for 255 too. The last place, start[256], is the number of entries in the table. A
  // byte that no word opens with has two equal places and so an empty range: no heading word opens
  // with 'q', so start['q'] equals start['r'].
  std::array<std::uint16_t, 257> start{};
};

// Fills the index in one walk: `i` moves forward through the table while `b` goes through the byte
// values, and neither goes back. This is right only for a table sorted by unsigned bytes; in any
// other order the words of one byte would not lie side by side, and a range would miss some of
// them.
template <typename Entry, std::size_t N>
constexpr FirstByteIndex firstByteIndexOf(const Entry (&table)[N]) {
  // N itself is stored as the last place, so it has to fit the 16 bits as well as the places
  // before it do. A table that grew too large stops the build here, where the cast below would cut
  // its places short without a word.
  static_assert(N < 0xFFFF, "a table's places fit 16 bits");
  FirstByteIndex index;
  std::size_t i = 0;
  // Goes on to 256, one past the largest byte, where each remaining word counts as smaller and `i`
  // ends at N. That gives byte 255 an end to its range.
  for (std::size_t b = 0; b <= 256; ++b) {
    // Skips the words that open with a byte below b. In kHeadingWords the first word opens with
    // 'a' (97), so start[0] to start[97] are all 0; at b = 98 the walk passes the words in 'a' and
    // stops at "band". The test for an empty word comes first because such a word has no first
    // byte to read; being skipped at once, it would lie before start[0] and in no byte's range.
    while (i < N && (table[i].word.empty() ||
                     static_cast<unsigned char>(table[i].word[0]) < b)) {
      ++i;
    }
    index.start[b] = static_cast<std::uint16_t>(i);
  }
  return index;
}

// The look-up for tables that have a first-byte index. It gives the same answer as the search of
// the whole table, from a shorter range. The index must have been built from this very table,
// since its places are used as offsets into it without a check.
template <typename Entry, std::size_t N>
const Entry* findIn(const Entry (&table)[N], const FirstByteIndex& index,
                    std::string_view word) {
  // An empty word has no first byte to choose a range by, so it is left to the search of the whole
  // table, which compares empty words without reading them.
  if (word.empty()) return findIn(table, word);
  const auto first = static_cast<unsigned char>(word[0]);
  // The range holds the words that share the first byte. For "chapter" it runs from the first word
  // in 'c' to the first in 'd', so the halving starts from a few dozen or fewer entries and not
  // from the whole table. For "Chapter", not folded, the range of 'C' is empty, and the answer is
  // null.
  const Entry* begin = table + index.start[first];
  const Entry* end = table + index.start[first + 1];
  // Compares with plain `<` and not with wordBefore: within this range the first bytes are equal,
  // so wordBefore's short cut would be tried at each step and settle nothing.
  const Entry* at = std::lower_bound(
      begin, end, word,
      [](const Entry& entry, std::string_view w) { return entry.word < w; });
  return at != end && at->word == word ? at : nullptr;
}

// The indexes are computed from the tables by the compiler, so they follow when a word is added
// and need no upkeep by hand; what must be kept by hand is the sorted order. The two tables
// indexed are the largest. kNumberParts, with some sixty entries, has no index and is searched
// whole.
constexpr FirstByteIndex kHeadingWordIndex = firstByteIndexOf(kHeadingWords);
constexpr FirstByteIndex kNumberWordIndex = firstByteIndexOf(kNumberWords);

// Whether a table of bare words holds `word` exactly. It serves the tables that carry nothing
// beside the word: articles, list headings, closing lines and end words. The order handed to the
// search is the one the tables are sorted in; with an entry out of place, a word that is listed
// could be reported as missing. kStartMarkers and kEndMarkers are not meant for this search, as
// they hold openings and not whole lines.
template <std::size_t N>
bool isIn(const std::string_view (&table)[N], std::string_view word) {
  return std::binary_search(std::begin(table), std::end(table), word,
                            wordBefore);
}

// `line` in small letters, the spaces after its opening asterisks gone
// and the others squeezed to one.
std::string markerForm(std::string_view line) {
  // Built up byte by byte. " *** START  OF THIS" becomes "***start of this": the blank before the
  // asterisks goes, the one after them goes, and the two between the words become one. So the
  // markers can be listed once, however a book spaces its asterisks or sets its capitals.
  std::string form;
  bool space = false;
  for (char c : line) {
    if (c == ' ' || c == '\t') {
      // A blank is only noted here and is written when a further character comes. A run of blanks
      // or tabs thus leaves one space, and a run at the end of the line leaves none. While `form`
      // is empty nothing is noted, which drops the blanks at the start of the line.
      space = !form.empty();
      continue;
    }
    // Writes the noted space only once something other than an asterisk has been written. After
    // "***" the search finds nothing but asterisks, so "*** END" becomes "***end"; after "***end"
    // it finds the 'e', so the space before "of" stays. An asterisk after a word is no opening
    // one: "*END* THE" keeps its space and becomes "*end* the".
    if (space && form.find_first_not_of('*') != std::string::npos) {
      form += ' ';
    }
    space = false;
    form += asciiLower(c);
  }
  return form;
}

// Tries each opening in turn, so the table needs no order. The comparison is exact, byte for byte,
// so the text must already be in the form the table is written in; the callers pass it through
// markerForm.
template <std::size_t N>
bool opensWithOneOf(std::string_view text,
                    const std::string_view (&openings)[N]) {
  for (std::string_view opening : openings) {
    // substr stops at the end of a text shorter than the opening, so such a text compares unequal
    // and is not read past its end: "end of" does not open with "end of project gutenberg". The
    // opening need not end at a word's end, and what follows it is free.
    if (text.substr(0, opening.size()) == opening) return true;
  }
  return false;
}

// Every marker line opens with an asterisk or with a word that says "end"
// ("End of the Project Gutenberg EBook", "Ende dieses Projekt Gutenberg
// Etextes"): a test that keeps the folding for the few lines that may be
// one.
// Whether some end word opens with `letter`: most lines of a book open
// with none, and are passed over without a look-up.
bool opensAnEndWord(char letter) {
  // Reads the first byte of each entry, so kEndWords must hold no empty word. The entries open
  // with 'e', 'f', 'k', 'l' or 's', in small letters, so the caller must fold a capital first.
  for (const std::string_view word : kEndWords) {
    if (word[0] == letter) return true;
  }
  return false;
}

// Takes the line as it stands in the book, with its capitals and its leading blanks. A yes is no
// proof: "End of the story." passes, as its first word is "end", and is refused later by the full
// tests. A no is final for both marker tests, so this must let through whatever the marker tables
// and the Gutenberg test of isEndMarker could accept.
bool mayBeMarker(std::string_view line) {
  std::size_t first = 0;
  // Passes over the same two characters, space and tab, that markerForm drops at the start of a
  // line, so that both begin reading at the same character.
  while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) {
    ++first;
  }
  // An empty line, or one of blanks and tabs, has no character at `first`, and the lines below
  // read it without asking again.
  if (first == line.size()) return false;
  // Any asterisk will do, as the start markers and "***end of" open with one. What follows it is
  // left to opensWithOneOf, so a row of asterisks between two scenes passes here and fails there.
  if (line[first] == '*') return true;
  // Settles most lines by one letter: "The" folds to 't', which opens no end word, and the line is
  // given up before its first word is copied.
  if (!opensAnEndWord(asciiLower(line[first]))) return false;
  // One letter more than the longest end word, so that a longer word is
  // none of them.
  constexpr std::size_t kLongestEndWord = 6;
  // The word is folded into a small array on the stack, so that a test run on line after line
  // allocates no memory. Its seven places are the six letters of the longest end word, "koniec",
  // and the one extra that shows a word to be longer. An end word of more than six letters would
  // need the constant raised, or it could not be matched here.
  char word[kLongestEndWord + 1];
  std::size_t length = 0;
  // Copies ASCII letters until another character, the line's end or the seventh letter. "End."
  // gives "end", an end word; "Endeavour" gives "endeavo", which is none. Without the seventh
  // letter a longer word that opens with "koniec" would be cut to exactly that and pass. The
  // length is tested before each write, so the last write goes to word[6], the array's last place.
  for (std::size_t i = first;
       i < line.size() && (isAsciiUpper(line[i]) || isAsciiLower(line[i])) &&
       length <= kLongestEndWord;
       ++i) {
    word[length++] = asciiLower(line[i]);
  }
  // Compares the whole word that was read and not just its opening, so "ending" does not pass for
  // "end". The array has no closing zero, so the view is given its length.
  return isIn(kEndWords, std::string_view(word, length));
}

}  // namespace

// Takes the line unfolded. The quick test stands first because markerForm builds a new string,
// which is wasted on a line of plain prose. A line such as "End of the war" gets past mayBeMarker
// but matches nothing here, as the start markers all open with an asterisk.
bool isStartMarker(std::string_view line) {
  return mayBeMarker(line) && opensWithOneOf(markerForm(line), kStartMarkers);
}

// Recognises an end line in two ways: by the openings listed in kEndMarkers, and, for wordings not
// listed there, by an end word at the front with "gutenberg" somewhere in the line.
bool isEndMarker(std::string_view line) {
  // The early return spares the string below for the lines that cannot be markers. It loses none
  // that the tests below would take: the listed openings start with an asterisk or "end", and the
  // second way asks for an end word first.
  if (!mayBeMarker(line)) return false;
  const std::string form = markerForm(line);
  if (opensWithOneOf(form, kEndMarkers)) return true;
  // "Ende dieses Projekt Gutenberg Etextes", "Fin del Proyecto Gutenberg".
  const std::size_t space = form.find(' ');
  // All three parts are needed. Without a space in the form there is no first word set off from
  // the rest, so a bare "Ende" is refused. The first word must be an end word, and "gutenberg"
  // must occur, which keeps out prose such as "End of the first part". "Fin del Proyecto
  // Gutenberg" has its first space at 3, "fin" is listed, and the name is found in small letters
  // because the form is folded. A line that opens with asterisks has them in its first word, so it
  // can match through kEndMarkers alone.
  return space != std::string::npos &&
         isEndWord(std::string_view(form).substr(0, space)) &&
         form.find("gutenberg") != std::string::npos;
}

// The entry for one whole word, already folded (small letters, no accents), or null. "chapter"
// gives a label of chapter level, "part" a label of division level, "preface" a name. Nothing is
// cut off or guessed: "chapters" is not in the table and gives null. The entry is part of a
// constant table, so the pointer stays good for the whole run and must not be freed.
const HeadingWord* findHeadingWord(std::string_view folded) {
  return findIn(kHeadingWords, kHeadingWordIndex, folded);
}

// Finds numbers that are written as one listed word: "twelve" gives 12 and "twelfth" gives 12 with
// the ordinal mark set. Compounds are mostly not listed and give null here, though a few that one
// language writes as one word are, such as "veintiuno" for 21. For the others the words are put
// together from pieces, for which mayBeCompoundNumber and lookUpNumberPrefix give the means.
const NumberWord* findNumberWord(std::string_view folded) {
  return findIn(kNumberWords, kNumberWordIndex, folded);
}

// Gives the first entry when a part is listed twice: for "en" that is the connector, and the unit
// 1 in the next entry is not reported. lookUpNumberPrefix counts the entries, so it is the one to
// use where both readings matter. A word may be a number word and a part at once, as "vingt" is,
// so a hit here does not rule out one in findNumberWord.
const NumberPart* findNumberPart(std::string_view folded) {
  return findIn(kNumberParts, folded);
}

namespace {

// The first two bytes of every number word and part, a bit for each pair,
// and their first three, a bit for each by a hash of them (a few other
// triples share one): worked out when the program is built.
using BytePairSet = std::array<std::uint64_t, 256 * 256 / 64>;

// The first two bytes as one number from 0 to 65535, the first byte weighing 256. "en" is 101 *
// 256 + 110 = 25966. Each pair has its own number, so a pair test is exact. The text must have at
// least two bytes; that is not checked here, and each caller sees to it. The bytes are made
// unsigned first, or those past ASCII could give a negative place.
constexpr std::size_t pairOf(std::string_view text) {
  return static_cast<unsigned char>(text[0]) * 256u +
         static_cast<unsigned char>(text[1]);
}

// Brings three bytes down to the same 65536 places that a pair has, so that one set type serves
// both. The text must have at least three bytes. Both multipliers are odd, so triples that differ
// just in their last byte, or just in their pair, get different places; those that differ in both
// may share one. A shared place can make a test say yes wrongly but not no wrongly. Filling and
// testing both go through this function, so they agree whatever the numbers are.
constexpr std::size_t tripleOf(std::string_view text) {
  // For "und" the pair is 30062; 30062 * 40503 + 100 * 131 leaves 20942 when divided by 65536, and
  // that is its place. The arithmetic is unsigned and 65536 is a power of two, so a narrower
  // std::size_t that wrapped round would give the same rest.
  return (pairOf(text) * 40503u + static_cast<unsigned char>(text[2]) * 131u) %
         (256u * 256u);
}

// Reads one bit of the set: the bit's number divided by 64 picks the word, the rest picks the
// place in it. For "en", 25966, that is word 405, place 46. `bit` must be below 65536, which
// pairOf and tripleOf both keep to. The shift binds tighter than the `&`, so the bit is moved down
// before it is masked.
constexpr bool hasBit(const BytePairSet& set, std::size_t bit) {
  return (set[bit / 64] >> (bit % 64) & 1) != 0;
}

// Adds one table's openings to both sets without clearing them, so that several tables can be
// gathered into one pair of sets. Setting a bit twice does no harm, and many words share their
// opening.
template <typename Entry, std::size_t N>
constexpr void addFirstBytes(const Entry (&table)[N], BytePairSet* pairs,
                             BytePairSet* triples) {
  for (const Entry& entry : table) {
    // One-byte words, the connectors "e" and "y", have no pair and are left out; pairOf would read
    // past their end. A one-byte prefix is therefore not tested against these sets in
    // lookUpNumberPrefix.
    if (entry.word.size() < 2) continue;
    const std::size_t pair = pairOf(entry.word);
    (*pairs)[pair / 64] |= std::uint64_t{1} << (pair % 64);
    // A two-byte word such as "un" or "og" leaves its pair but no triple. A longer text that opens
    // with it can then fail the triple test, which is what the set of short units makes up for.
    if (entry.word.size() < 3) continue;
    const std::size_t triple = tripleOf(entry.word);
    (*triples)[triple / 64] |= std::uint64_t{1} << (triple % 64);
  }
}

// The last two bytes of every number word and part.
template <typename Entry, std::size_t N>
constexpr void addLastPairs(const Entry (&table)[N], BytePairSet* pairs) {
  for (const Entry& entry : table) {
    // One-byte words have no last pair, and taking two bytes from their size would wrap round to a
    // huge position.
    if (entry.word.size() < 2) continue;
    // The pair is taken from the end, so "tyvende" and "tiende" both give "de". Whatever compound
    // is put together from these tables ends with one of their words, so its own last two bytes
    // are in this set unless it ends in a one-byte word.
    const std::size_t pair = pairOf(entry.word.substr(entry.word.size() - 2));
    (*pairs)[pair / 64] |= std::uint64_t{1} << (pair % 64);
  }
}

// The number words and the parts of units that are two bytes long: a
// compound may open with one and go on with any part ("en|og|tyvende",
// "to|og|tyvende"), so its first three bytes are no word's.
template <typename Entry, std::size_t N>
constexpr void addShortUnits(const Entry (&table)[N], BytePairSet* pairs) {
  for (const Entry& entry : table) {
    // Keeps words of exactly two bytes that have a value: "um" and "un" of the number words, "en",
    // "ni" and "to" of the parts. A value of 0 marks the parts that carry no number, such as "og",
    // "et" and "de"; they are left out, as a compound does not open with one. "en" is listed both
    // as a connector and as the unit 1, and the second entry brings it in.
    if (entry.word.size() != 2 || entry.value == 0) continue;
    const std::size_t pair = pairOf(entry.word);
    (*pairs)[pair / 64] |= std::uint64_t{1} << (pair % 64);
  }
}

// The four sets that the quick tests on number words read. Each holds 65536 bits in 1024 words of
// 64, which is 8 KiB, so the whole takes 32 KiB of constant data. The `{}` start each set empty;
// the functions that fill them just add bits, and a constant expression may not read memory that
// was never set.
struct FirstBytes {
  BytePairSet pairs{};
  BytePairSet triples{};
  BytePairSet lastPairs{};
  BytePairSet shortUnits{};
};

// Gathers both tables into each set, since a compound may open or end with a number word as well
// as with a part: "tyvende" is a number word, "sindstyvende" a part. A further table of numbers
// would have to be added to all of the sets; one left out of any could make mayBeCompoundNumber
// refuse a real number.
constexpr FirstBytes numberFirstBytes() {
  FirstBytes first;
  addFirstBytes(kNumberWords, &first.pairs, &first.triples);
  addFirstBytes(kNumberParts, &first.pairs, &first.triples);
  addLastPairs(kNumberWords, &first.lastPairs);
  addLastPairs(kNumberParts, &first.lastPairs);
  addShortUnits(kNumberWords, &first.shortUnits);
  addShortUnits(kNumberParts, &first.shortUnits);
  return first;
}

// Being constexpr, the sets are worked out by the compiler and stored ready for use, so they cost
// nothing at start-up and can be read from several threads without a lock. A change to
// kNumberWords or kNumberParts flows into them at the next build.
constexpr FirstBytes kNumberFirstBytes = numberFirstBytes();

}  // namespace

// A filter for a folded word that may be several number words written together. "enogtyvende"
// passes: "en" opens a word, it is a short unit, and "de" ends "tyvende". "chapter" fails at once,
// as no number word or part opens with "ch". "fortune" passes too, having the "for" of "forty" and
// the "ne" of "one", so a yes must be followed by a real reading of the parts. It costs a few bit
// tests and no search.
bool mayBeCompoundNumber(std::string_view folded) {
  // Four bytes is the least that is looked at, and the test stands first because the ones below
  // read the first three bytes and the last two without asking. The pair test comes next, being
  // exact and refusing most words. The triple or the short unit then decides on the opening: "eno"
  // belongs to no listed word, and "enogtyvende" gets through by its "en".
  return folded.size() >= 4 &&
         hasBit(kNumberFirstBytes.pairs, pairOf(folded)) &&
         (hasBit(kNumberFirstBytes.triples, tripleOf(folded)) ||
          hasBit(kNumberFirstBytes.shortUnits, pairOf(folded))) &&
         hasBit(kNumberFirstBytes.lastPairs,
                pairOf(folded.substr(folded.size() - 2)));
}

// Tells what the tables hold for a beginning of a word: whether some number word or part opens
// with it, and the entries that equal it. Someone reading a compound from left to right can
// lengthen the prefix byte by byte and stop as soon as `opens` is not set, since what no word
// opens with, no word opens with when made longer. For "und" it reports the connector, and `opens`
// holds for "undecima" as well. The pointers are into the constant tables.
NumberPrefix lookUpNumberPrefix(std::string_view prefix) {
  NumberPrefix found;
  if (prefix.empty()) return found;
  // For two bytes the set is exact: a clear bit means that no listed word opens with the pair, so
  // the two searches can be left out. A set bit just means that they are worth making. One byte
  // has no set of its own and goes straight to the searches.
  if (prefix.size() == 2 && !hasBit(kNumberFirstBytes.pairs, pairOf(prefix))) {
    return found;
  }
  // For three bytes the place is a hash, so a set bit may belong to another triple, and the
  // searches below decide. A clear bit is final, as each word of three or more bytes has set the
  // place of its own opening. Longer prefixes are not tested here; a caller that grows its prefix
  // byte by byte has been through this test on the way.
  if (prefix.size() == 3 &&
      !hasBit(kNumberFirstBytes.triples, tripleOf(prefix))) {
    return found;
  }
  // True also when the word is the prefix itself. A word shorter than the prefix is cut at its own
  // end by substr and so compares unequal.
  const auto opens = [&](std::string_view word) {
    return word.substr(0, prefix.size()) == prefix;
  };
  const auto first = static_cast<unsigned char>(prefix[0]);
  // The index gives the range of the words that share the prefix's first byte. A first byte that
  // opens no number word gives an empty range, `word` is then equal to `end`, and the parts are
  // still looked at.
  const NumberWord* end = kNumberWords + kNumberWordIndex.start[first + 1];
  const NumberWord* word =
      std::lower_bound(kNumberWords + kNumberWordIndex.start[first], end,
                       prefix, [](const NumberWord& entry, std::string_view p) {
                         return entry.word < p;
                       });
  // One entry is enough to look at. In sorted order the words that open with the prefix stand
  // together, right where the prefix itself would stand. "twen" lands on "twentieth", which opens
  // with it; "twenz" lands past "twenty" on "twintig", which does not, so no number word does. The
  // end is tested first, as it may not be read.
  if (word != end && opens(word->word)) {
    found.opens = true;
    // The prefix sorts before its own extensions, so if it is a word itself it is the very entry
    // found. For "ten" that entry is the word 10, though "tenth" opens with it too; for "ens" the
    // entry is "ensimmainen", and there is no whole word to report.
    if (word->word == prefix) found.word = word;
  }
  // The parts have no first-byte index, so the search runs over the whole of the small table. It
  // is made whether or not a number word was found, because the same letters may be in both:
  // "vingt" is a number word of value 20 and also a part that multiplies the unit before it.
  const NumberPart* partsEnd = std::end(kNumberParts);
  const NumberPart* part =
      std::lower_bound(std::begin(kNumberParts), partsEnd, prefix,
                       [](const NumberPart& entry, std::string_view p) {
                         return entry.word < p;
                       });
  if (part != partsEnd && opens(part->word)) {
    // Set again without harm when a number word has set it already; either table is enough for the
    // prefix to be worth lengthening.
    found.opens = true;
    if (part->word == prefix) {
      found.part = part;
      // Counts the entries for the same part, which the sorting has put side by side. "en" has
      // two, the connector and the unit 1, so `parts` grows by 2 while found.part stays at the
      // first; the others follow it in the table, and a caller can step through them by the count.
      // The end is tested first, as the last part of the table has nothing after it.
      while (part != partsEnd && part->word == prefix) {
        ++found.parts;
        ++part;
      }
    }
  }
  return found;
}

// The word must be folded and whole. "the" and "les" are found, while an elided "l" has to come
// without its apostrophe and the word it leans on.
bool isArticle(std::string_view folded) { return isIn(kArticles, folded); }

// Says what kind of list a folded line heads, or that it heads none. But for the one opening
// tested below, the line must equal an entry to the last byte, so blanks round it, a closing full
// stop or doubled spaces must be gone before the call.
ListKind listHeadingKind(std::string_view folded) {
  // Besides the listed headings, a line that opens with "contents of " counts, whatever follows,
  // as in "contents of the second volume". The 12 is the length of that opening with its last
  // space. The space matters: "contents of" alone, 11 bytes, is not taken, nor is a longer word
  // that starts with "of".
  if (isIn(kContentsHeadings, folded) ||
      folded.substr(0, 12) == "contents of ") {
    return ListKind::kContents;
  }
  // Asked after the contents headings. The two tables have no entry in common, so the order does
  // not change an answer; it just tries one table before the other.
  if (isIn(kIllustrationHeadings, folded)) return ListKind::kIllustrations;
  return ListKind::kNone;
}

namespace {

// The ASCII letters that list headings open with, worked out when the
// program is built.
using AsciiSet = std::array<bool, 128>;

// Marks the first letter of each entry, adding to what is there, so both tables can go into one
// set. It reads word[0] without a test, so the tables must hold no empty entry.
template <std::size_t N>
constexpr void addFirstLetters(const std::string_view (&table)[N],
                               AsciiSet* set) {
  for (const std::string_view word : table) {
    const auto first = static_cast<unsigned char>(word[0]);
    // The Greek and Cyrillic headings open with bytes of 0xCF, 0xD0 and 0xD1, past the 128 places
    // of the set, and leave no mark. They are not lost, because mayBeListHeading lets each line
    // through that opens past ASCII.
    if (first < set->size()) (*set)[first] = true;
  }
}

// Takes in the two tables that listHeadingKind reads. Its extra opening, "contents of ", needs no
// mark of its own, as "contents" has already given the 'c'. A new table or opening in
// listHeadingKind would have to be added here as well, or mayBeListHeading could turn its lines
// away.
constexpr AsciiSet listHeadingLetters() {
  AsciiSet set{};
  addFirstLetters(kContentsHeadings, &set);
  addFirstLetters(kIllustrationHeadings, &set);
  return set;
}

// Worked out from the tables as they stand, this marks c, i, l, o, p, s, t and v. A heading added
// with another first letter marks that one too at the next build.
constexpr AsciiSet kListHeadingLetters = listHeadingLetters();

}  // namespace

// A quick test to make before a line is folded and given to listHeadingKind. It takes the line
// unfolded but without leading blanks: a space is no letter of the set, so an indented "Contents"
// would be refused. "Contents" and "Preface" both pass, by their 'c' and 'p', and it is left to
// the full look-up to refuse the second; "Dear reader" is refused here.
bool mayBeListHeading(std::string_view line) {
  if (line.empty()) return false;
  const auto first = static_cast<unsigned char>(line[0]);
  // Past ASCII, a letter may fold to any.
  if (first >= kListHeadingLetters.size()) return true;
  // The letter is folded because the tables are in small letters: 'C' and 'c' must give the same
  // answer. The test above has made sure that the byte is below 128, so the folded one stays
  // inside the set. Digits and marks are not in it, so a line that opens with a quote or a bracket
  // is refused.
  return kListHeadingLetters[static_cast<unsigned char>(asciiLower(line[0]))];
}

// The whole line, folded, must be one of the closing lines. "the end" and "finis" are; "the end of
// the road" is not, nor is "the end." with its full stop, so marks have to be taken off before the
// call.
bool isClosingLine(std::string_view folded) {
  return isIn(kClosingLines, folded);
}

// Asks about a single word, where isClosingLine asks about a line. The two tables differ: "finis",
// "explicit", "slutt" and "the end" close a book as lines but are not end words, so one cannot
// stand in for the other. isEndMarker uses this for the first word of a line, and mayBeMarker
// searches the same table, so a word added to kEndWords reaches both.
bool isEndWord(std::string_view folded) { return isIn(kEndWords, folded); }

// Hands out the tables themselves, each as a pointer to its first entry and its number of entries,
// so that code outside can walk through them. Nothing is copied; the arrays last as long as the
// program does, and the pointers with them. The marker openings and the sets worked out from the
// tables are not among them.
VocabularyTables vocabularyTables() {
  // The values are matched to the members of VocabularyTables by position, so this order must
  // follow the order of the declaration. The last five tables are of the same type, string_view,
  // so two of them changed round would still compile and give wrong words. std::size takes the
  // count from the array itself, so it follows when an entry is added.
  return {kHeadingWords,
          std::size(kHeadingWords),
          kNumberWords,
          std::size(kNumberWords),
          kNumberParts,
          std::size(kNumberParts),
          kArticles,
          std::size(kArticles),
          kContentsHeadings,
          std::size(kContentsHeadings),
          kIllustrationHeadings,
          std::size(kIllustrationHeadings),
          kClosingLines,
          std::size(kClosingLines),
          kEndWords,
          std::size(kEndWords)};
}

}  // namespace leafmark
