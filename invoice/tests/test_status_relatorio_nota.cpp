// The status boxes of the invoice reports, the line class of the issued
// invoices map and the outgoing-CFOP test, as tables of cases.
#include "invoice/status_relatorio_nota.h"

#include <gtest/gtest.h>

namespace {

// Ticked boxes are written as a string of letters, turned into a CaixasStatusNota and passed to
// FiltroStatusRelatorioNota, whose result is compared field by field with a table row. The two
// screen variants have separate tables because they differ in which boxes count and how the
// description is laid out. The filter then goes on to CondicaoSqlStatusNota, which makes the SQL
// text from it. The remaining tests call plain functions on a status or a CFOP and need no boxes.
// Nothing here touches a database or keeps state between cases.
CaixasStatusNota caixas(const QString& marcadas)
{
    CaixasStatusNota c;
    c.pendente = marcadas.contains('P');
    c.faturada = marcadas.contains('F');
    c.cancelada = marcadas.contains('C');
    c.gerada = marcadas.contains('G');
    c.enviada = marcadas.contains('E');
    c.inutilizada = marcadas.contains('I');
    // The complement box has the letter M because C already stands for cancelled. Letters are
    // matched with their case, and one not listed here ticks nothing.
    c.complementar = marcadas.contains('M');
    return c;
}

// Shown both when no box is ticked and when all are. It has no trailing space, unlike the detailed
// map's lines for a partial choice.
const char* const TodasNfe = "(X)Pendente (X)Faturada (X)Cancelada (X)Gerada (X)Enviada (X)Inutilizada";

} // namespace

TEST(StatusRelatorioNota, IssuedMapTermsAndMarks)
{
    const struct {
        const char* marcadas;
        const char* nfe;
        // Kept apart from the status list because an empty list is ambiguous: with only M ticked
        // there are no statuses, yet the complement condition still applies.
        bool semCondicao;
        QStringList status;
        bool complementar;
        const char* descricao;
    } casos[] = {
        {"", "2", true, {}, false, TodasNfe},
        {"PFCGEIM", "2", true, {}, false, TodasNfe},
        // Six of seven is a choice: every status but the complement term.
        {"PFCGEI", "2", false, {"Pendente", "NFE Pendente", "Faturada", "NFE Autorizada", "Cancelada", "NFE Cancelada",
                                "NFE Gerada", "NFE Enviada", "NFE Inutilizada"}, false,
         "(X)Pend. (X)Fatur. (X)Cancel. (X)Gerada (X)Enviada (X)Inut. ( )Compl."},
        {"P", "2", false, {"Pendente", "NFE Pendente"}, false,
         "(X)Pend. ( )Fatur. ( )Cancel. ( )Gerada ( )Enviada ( )Inut. ( )Compl."},
        {"F", "2", false, {"Faturada", "NFE Autorizada"}, false,
         "( )Pend. (X)Fatur. ( )Cancel. ( )Gerada ( )Enviada ( )Inut. ( )Compl."},
        {"C", "2", false, {"Cancelada", "NFE Cancelada"}, false,
         "( )Pend. ( )Fatur. (X)Cancel. ( )Gerada ( )Enviada ( )Inut. ( )Compl."},
        {"G", "2", false, {"NFE Gerada"}, false,
         "( )Pend. ( )Fatur. ( )Cancel. (X)Gerada ( )Enviada ( )Inut. ( )Compl."},
        {"E", "2", false, {"NFE Enviada"}, false,
         "( )Pend. ( )Fatur. ( )Cancel. ( )Gerada (X)Enviada ( )Inut. ( )Compl."},
        {"I", "2", false, {"NFE Inutilizada"}, false,
         "( )Pend. ( )Fatur. ( )Cancel. ( )Gerada ( )Enviada (X)Inut. ( )Compl."},
        {"M", "2", false, {}, true, "( )Pend. ( )Fatur. ( )Cancel. ( )Gerada ( )Enviada ( )Inut. (X)Compl."},
        {"FC", "2", false, {"Faturada", "NFE Autorizada", "Cancelada", "NFE Cancelada"}, false,
         "( )Pend. (X)Fatur. (X)Cancel. ( )Gerada ( )Enviada ( )Inut. ( )Compl."},
        {"FM", "2", false, {"Faturada", "NFE Autorizada"}, true,
         "( )Pend. (X)Fatur. ( )Cancel. ( )Gerada ( )Enviada ( )Inut. (X)Compl."},
        // Without electronic invoices the boxes change nothing and the line is empty.
        {"F", "1", true, {}, false, ""},
        {"FC", "", true, {}, false, ""},
        {"", "1", true, {}, false, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.marcadas) + " / " + c.nfe);
        // The second argument "2" means electronic invoices are in use; both "1" and an empty
        // value count as not in use.
        const FiltroStatusNota f =
            FiltroStatusRelatorioNota(caixas(c.marcadas), c.nfe, VarianteStatusNota::MapaEmitidas);
        EXPECT_EQ(f.semCondicao, c.semCondicao);
        EXPECT_EQ(f.status, c.status);
        EXPECT_EQ(f.complementar, c.complementar);
        EXPECT_EQ(f.descricao, QString::fromUtf8(c.descricao));
    }
}

TEST(StatusRelatorioNota, DetailedMapTermsAndMarks)
{
    // Ticked and unticked marks are equally wide, so each of the first two labels takes 14
    // characters and is padded to 32 and 31. The columns therefore stay in place whatever is
    // ticked.
    const QString todasSem = QStringLiteral("( X ) Pendente").leftJustified(32) +
                             QStringLiteral("( X ) Faturada").leftJustified(31) + QStringLiteral("( X ) Cancelada");
    const QString soFaturadaSem = QStringLiteral("(   ) Pendente").leftJustified(32) +
                                  QStringLiteral("( X ) Faturada").leftJustified(31) + QStringLiteral("(   ) Cancelada");
    // Differs from the case with no box ticked at all, which shows every mark ticked although
    // neither has a condition.
    const QString nenhumaSem = QStringLiteral("(   ) Pendente").leftJustified(32) +
                               QStringLiteral("(   ) Faturada").leftJustified(31) + QStringLiteral("(   ) Cancelada");
    // There is no column for the complement, since it must be false in every case. Without
    // electronic invoices only P, F and C count, and F then selects "Faturada" alone, without "NFE
    // Autorizada".
    const struct {
        const char* marcadas;
        const char* nfe;
        bool semCondicao;
        QStringList status;
        QString descricao;
    } casos[] = {
        {"", "2", true, {}, TodasNfe},
        {"PFCGEI", "2", true, {}, TodasNfe},
        {"F", "2", false, {"Faturada", "NFE Autorizada"},
         "( )Pendente (X)Faturada ( )Cancelada ( )Gerada ( )Enviada ( )Inutilizada "},
        {"FC", "2", false, {"Faturada", "NFE Autorizada", "Cancelada", "NFE Cancelada"},
         "( )Pendente (X)Faturada (X)Cancelada ( )Gerada ( )Enviada ( )Inutilizada "},
        {"GI", "2", false, {"NFE Gerada", "NFE Inutilizada"},
         "( )Pendente ( )Faturada ( )Cancelada (X)Gerada ( )Enviada (X)Inutilizada "},
        // The complement box does not exist on this screen.
        {"M", "2", true, {}, TodasNfe},
        {"", "1", true, {}, todasSem},
        {"PFCGEI", "1", true, {}, todasSem},
        {"F", "1", false, {"Faturada"}, soFaturadaSem},
        {"FC", "1", false, {"Faturada", "Cancelada"},
         QStringLiteral("(   ) Pendente").leftJustified(32) + QStringLiteral("( X ) Faturada").leftJustified(31) +
             QStringLiteral("( X ) Cancelada")},
        // Only boxes that do not count: no condition, the three marks unticked.
        {"GE", "1", true, {}, nenhumaSem},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.marcadas) + " / " + c.nfe);
        const FiltroStatusNota f = FiltroStatusRelatorioNota(caixas(c.marcadas), c.nfe, VarianteStatusNota::Detalhado);
        EXPECT_EQ(f.semCondicao, c.semCondicao);
        EXPECT_EQ(f.status, c.status);
        EXPECT_FALSE(f.complementar);
        EXPECT_EQ(f.descricao, c.descricao);
    }
}

TEST(StatusRelatorioNota, SqlConditionBindsEveryStatus)
{
    // F gives two stored statuses, hence two placeholders numbered from 1. The complement is
    // joined with OR, and the outer parentheses keep that OR together when the text is placed
    // beside other conditions.
    FiltroStatusNota f = FiltroStatusRelatorioNota(caixas("FM"), "2", VarianteStatusNota::MapaEmitidas);
    EXPECT_EQ(CondicaoSqlStatusNota(f),
              "(N.STATUS IN (:STATUS_1, :STATUS_2) OR N.FINALIDADE_EMISSAO_NFE = 'Complementar')");
    // With no statuses the IN part must vanish altogether, since an empty IN list is not valid
    // SQL.
    f = FiltroStatusRelatorioNota(caixas("M"), "2", VarianteStatusNota::MapaEmitidas);
    EXPECT_EQ(CondicaoSqlStatusNota(f), "(N.FINALIDADE_EMISSAO_NFE = 'Complementar')");
    // No restriction gives an empty text, so a query must add its AND only when there is something
    // to join.
    f = FiltroStatusRelatorioNota(caixas(""), "2", VarianteStatusNota::MapaEmitidas);
    EXPECT_EQ(CondicaoSqlStatusNota(f), "");
}

TEST(StatusRelatorioNota, LineClassOfEveryStatus)
{
    using C = ClasseLinhaNota;
    // Only "Faturada" and "NFE Autorizada" depend on the second argument; the other statuses have
    // the same class in both columns. An empty status falls into Outras.
    const struct {
        const char* status;
        C operacional, outra;
    } casos[] = {
        {"Faturada", C::Venda, C::Outras},        {"NFE Autorizada", C::Venda, C::Outras},
        {"Pendente", C::Invalida, C::Invalida},   {"NFE Pendente", C::Outras, C::Outras},
        {"NFE Gerada", C::Invalida, C::Invalida}, {"NFE Enviada", C::Outras, C::Outras},
        {"Cancelada", C::Invalida, C::Invalida},  {"NFE Cancelada", C::Outras, C::Outras},
        {"NFE Inutilizada", C::Invalida, C::Invalida}, {"NFE Denegada", C::Outras, C::Outras},
        {"", C::Outras, C::Outras},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(ClasseLinhaMapaNota(c.status, "2"), c.operacional);
        EXPECT_EQ(ClasseLinhaMapaNota(c.status, "1"), c.outra);
        // An empty value must behave like "1", so only "2" selects the first column of the table.
        EXPECT_EQ(ClasseLinhaMapaNota(c.status, ""), c.outra);
    }
    // The shown text cannot be turned back into the stored one: "NFE Cancelada" comes from both
    // "NFE Inutilizada" and "NFE Cancelada". A status without a text of its own is shown as
    // stored.
    const struct {
        const char* armazenado;
        const char* exibido;
    } exibidos[] = {{"Cancelada", "NF Cancelada"}, {"NFE Inutilizada", "NFE Cancelada"},
                    {"NFE Denegada", "NFE Denegada"}, {"NFE Cancelada", "NFE Cancelada"}, {"Faturada", "Faturada"}};
    for (const auto& e : exibidos)
        EXPECT_EQ(StatusExibidoMapaNota(e.armazenado), e.exibido);
}

TEST(StatusRelatorioNota, OutgoingCfop)
{
    // Only the first character decides, so "6.101" passes with its dot, while " 5102" fails
    // because the leading space is not trimmed. "4" and "8" are the neighbours just outside 5 to
    // 7.
    const struct {
        const char* cfop;
        bool saida;
    } casos[] = {{"5102", true}, {"6.101", true}, {"7101", true}, {"1102", false}, {"2102", false},
                 {"3102", false}, {"4", false},   {"", false},     {" 5102", false}, {"8", false}};
    for (const auto& c : casos)
        EXPECT_EQ(CfopSaida(c.cfop), c.saida) << c.cfop;
    // The same first-digit rule in SQL form; if one changes the other must follow, or a query and
    // the code would disagree on which items are outgoing.
    EXPECT_EQ(CondicaoSqlCfopSaida("I.NATUREZA_OPERACAO"), "SUBSTRING(I.NATUREZA_OPERACAO FROM 1 FOR 1) IN ('5', '6', '7')");
}
