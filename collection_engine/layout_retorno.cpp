/*
 * Builds the tables of the return files that banks send back in the 400- and 240-character CNAB
 * formats, and registers tables for lookup by bank code. The builders state the fields that have a
 * name; a common helper sorts them and fills the stretches between, so a record covers its line
 * from the first position to the last. The finished layouts live in function-local statics, built
 * on first request, and a constant at the end of the code registers them at start-up. Readers get
 * a record from RegistroDe and a field from CampoDe, which remembers addresses and therefore needs
 * layouts that stay where they are. Fields, totals and lookups are linked by the text of their
 * names, so a renamed field has to change everywhere that text is used.
 */
#include "collection_engine/layout_retorno.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>

namespace layout_retorno {

using namespace layout_cnab;

namespace {

// A record from the fields the manual names; the stretches between them
// (fillers and fields for the bank's own use) become text fields, so the
// table covers the whole line.
Registro registro(const QString& nome, Papel papel, std::vector<Marca> marcas, std::vector<Campo> campos, int tamanho,
                  std::vector<Totalizacao> totais = {})
{
    // The gap search below walks the line from left to right, so it needs the fields by start.
    // Callers rely on this sort: trailer400 appends position 1 after the fields it was given, and
    // mais joins lists without regard to position.
    std::sort(campos.begin(), campos.end(), [](const Campo& a, const Campo& b) { return a.inicio < b.inicio; });
    std::vector<Campo> completos;
    // First position not yet covered, 1-based like Campo::inicio.
    int proxima = 1;
    // Both ends are inclusive, hence the + 1 in the size. The positions in the name keep the
    // fillers of one record apart, as in "uso do banco 2-394".
    const auto lacuna = [&completos](int de, int ate) {
        completos.push_back(Alfanumerico(QStringLiteral("uso do banco %1-%2").arg(de).arg(ate), de, ate - de + 1));
    };
    // Example with Caixa's trailer, which names positions 1 and 395-400: after the first field
    // proxima is 2, 395 is greater, so a filler of 393 characters covers 2-394; after the second,
    // proxima is 401 and no tail is added.
    for (Campo& c : campos) {
        // Only gaps are handled here. A field that starts before proxima is kept as given, and
        // finding such overlaps is the work of VerificarTabela.
        if (c.inicio > proxima)
            lacuna(proxima, c.inicio - 1);
        proxima = c.Fim() + 1;
        completos.push_back(std::move(c));
    }
    // The tail after the last named field. The 240 file trailer ends its fields at position 29, so
    // a filler of 211 characters covers 30-240. CNAB 400 records end with the sequence number at
    // 395-400 and get none.
    if (proxima <= tamanho)
        lacuna(proxima, tamanho);
    Registro r;
    r.nome = nome;
    r.papel = papel;
    r.marcas = std::move(marcas);
    r.campos = std::move(completos);
    r.totais = std::move(totais);
    return r;
}

// A field that always holds this text: an identification or a literal code.
Campo literal(const QString& nome, int inicio, const QString& valor)
{
    // The size comes from the text, so the value alone fixes which positions are compared.
    // Obrigatorio is needed besides Valores because an empty field that is not required is not
    // compared, and a blank would pass. The field is text on purpose of the "0" of the headers: a
    // required numeric field holding zeros counts as empty.
    return Alfanumerico(nome, inicio, static_cast<int>(valor.size())).Valores({valor}).Obrigatorio();
}

// An amount the record's occurrence may not carry (a fee, an expense): the
// bank may leave it blank, which reads as zero.
Campo valor(const QString& nome, int inicio, int tamanho = 13)
{
    // The default of 13 is the width of most CNAB 400 amounts; the 240 records pass 15. Zero is
    // accepted as well, since the field is not required.
    return Numerico(nome, inicio, tamanho).AceitaBrancos();
}

// The sequence number every CNAB 400 record ends with; the trailer's is the
// number of records of the file.
Campo sequencial() { return Numerico(QStringLiteral("número sequencial"), 395, 6); }
// Compares the field with the line's own number in the file, so the third line must hold 000003.
// The total finds its field by name: the text here and in sequencial() must stay the same.
std::vector<Totalizacao> sequencia() { return {{QStringLiteral("número sequencial"), Conta::Sequencia, Escopo::Arquivo, {}, {}}}; }
// The trailer's number as a count of lines, header and trailer included: a header, three details
// and a trailer give 5. zerosSemInformacao stays false, so a trailer with zeros here disagrees.
std::vector<Totalizacao> contagem400()
{
    return {{QStringLiteral("número sequencial"), Conta::Registros, Escopo::Arquivo, {}, {}}};
}

// The header every CNAB 400 return of these banks begins with.
std::vector<Campo> inicioHeader400(int tamanhoServico)
{
    // Covers 1 to at most 26, 47-94 and 395-400; the caller adds what its bank keeps in 27-46 and
    // from 95 on. With tamanhoServico 8 the service text ends at 19 and 20-26 becomes a filler;
    // with 15 it ends at 26, right before the caller's first field.
    return {literal(QStringLiteral("identificação do registro"), 1, QStringLiteral("0")),
            literal(QStringLiteral("tipo de operação"), 2, QStringLiteral("2")),
            Alfanumerico(QStringLiteral("literal de retorno"), 3, 7), Numerico(QStringLiteral("código do serviço"), 10, 2),
            Alfanumerico(QStringLiteral("literal de serviço"), 12, tamanhoServico),
            Alfanumerico(QStringLiteral("nome do cedente"), 47, 30), Numerico(QStringLiteral("código do banco"), 77, 3),
            Alfanumerico(QStringLiteral("nome do banco"), 80, 15), sequencial()};
}

// Adds the "9" at position 1 and the sequence number, so callers pass just what lies between. A
// list given in `totais` replaces the default instead of adding to it: a caller with its own
// totals must include the count of lines again, as the Bradesco and Itaú trailers do.
Registro trailer400(std::vector<Campo> campos, std::vector<Totalizacao> totais = contagem400())
{
    campos.push_back(literal(QStringLiteral("identificação do registro"), 1, QStringLiteral("9")));
    campos.push_back(sequencial());
    // The mark decides which lines are taken for a trailer; the literal field of the same text is
    // what the field check compares afterwards.
    return registro(QStringLiteral("trailer"), Papel::TrailerArquivo, {{1, QStringLiteral("9")}}, std::move(campos), 400,
                    std::move(totais));
}

// What Banco do Brasil's details of both types hold from position 107 on.
std::vector<Campo> finalDetalheBB()
{
    // The block is the same for types 1 and 7 because their differences end before position 107.
    // The amounts follow one another without gaps: the fee at 182 takes 7 characters, the next
    // amount starts at 189 and, 13 at a time, the row reaches 318. The dates are not given
    // AceitaBrancos here, unlike Caixa's: a missing date is expected as zeros.
    return {Alfanumerico(QStringLiteral("carteira"), 107, 2), Numerico(QStringLiteral("comando"), 109, 2),
            Data(QStringLiteral("data da ocorrência"), 111, FormatoData::DDMMAA),
            Alfanumerico(QStringLiteral("número do título"), 117, 10),
            Data(QStringLiteral("vencimento"), 147, FormatoData::DDMMAA), valor(QStringLiteral("valor do título"), 153),
            Numerico(QStringLiteral("banco recebedor"), 166, 3), Alfanumerico(QStringLiteral("agência recebedora"), 169, 5),
            Alfanumerico(QStringLiteral("espécie"), 174, 2), Data(QStringLiteral("data do crédito"), 176, FormatoData::DDMMAA),
            valor(QStringLiteral("tarifa"), 182, 7), valor(QStringLiteral("outras despesas"), 189),
            valor(QStringLiteral("juros do desconto"), 202), valor(QStringLiteral("IOF"), 215),
            valor(QStringLiteral("abatimento"), 228), valor(QStringLiteral("desconto"), 241),
            valor(QStringLiteral("valor recebido"), 254), valor(QStringLiteral("juros de mora"), 267),
            valor(QStringLiteral("outros recebimentos"), 280), valor(QStringLiteral("abatimento não aproveitado"), 293),
            valor(QStringLiteral("valor lançado"), 306), Alfanumerico(QStringLiteral("indicativo de débito ou crédito"), 319, 1),
            Alfanumerico(QStringLiteral("indicador de valor"), 320, 1), valor(QStringLiteral("valor do ajuste"), 321, 12),
            sequencial()};
}

// Takes the first list by value and returns it extended, so shared blocks are not altered. The
// order of the result does not matter, because registro sorts by position.
std::vector<Campo> mais(std::vector<Campo> a, const std::vector<Campo>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// `servico` is not a value to compare but the name given to the text field at 150-156.
Registro headerBB(const QString& servico)
{
    return registro(QStringLiteral("header"), Papel::HeaderArquivo, {{1, QStringLiteral("0")}},
                    mais(inicioHeader400(8), {Numerico(QStringLiteral("prefixo da agência"), 27, 4),
                                              Alfanumerico(QStringLiteral("dígito da agência"), 31, 1),
                                              Alfanumerico(QStringLiteral("código do cedente"), 32, 8),
                                              Alfanumerico(QStringLiteral("dígito do código do cedente"), 40, 1),
                                              Data(QStringLiteral("data do arquivo"), 95, FormatoData::DDMMAA),
                                              Numerico(QStringLiteral("sequencial do retorno"), 101, 7),
                                              Alfanumerico(servico, 150, 7)}),
                    400, sequencia());
}

// Type "1": beneficiary and number of a 6-digit convênio.
Registro detalheBB1()
{
    // The agreement number takes 6 digits here, 32-37, which puts the participant's control at
    // 38-62, the nosso número at 63-73 and its check digit at 74. Positions 75-80 and 83-106 are
    // named by nobody and become fillers.
    return registro(QStringLiteral("detalhe tipo 1"), Papel::Detalhe, {{1, QStringLiteral("1")}},
                    mais({literal(QStringLiteral("identificação do registro"), 1, QStringLiteral("1")),
                          Numerico(QStringLiteral("tipo de inscrição do cedente"), 2, 2),
                          Numerico(QStringLiteral("inscrição do cedente"), 4, 14),
                          Numerico(QStringLiteral("prefixo da agência"), 18, 4),
                          Alfanumerico(QStringLiteral("dígito da agência"), 22, 1),
                          Numerico(QStringLiteral("conta corrente"), 23, 8),
                          Alfanumerico(QStringLiteral("dígito da conta"), 31, 1), Numerico(QStringLiteral("convênio"), 32, 6),
                          Alfanumerico(QStringLiteral("controle do participante"), 38, 25),
                          Numerico(QStringLiteral("nosso número"), 63, 11),
                          Alfanumerico(QStringLiteral("dígito do nosso número"), 74, 1),
                          Alfanumerico(QStringLiteral("natureza do recebimento"), 81, 2)},
                         finalDetalheBB()),
                    400, sequencia());
}

// Type "7": the same title of a 7-digit convênio, with its 17-digit number.
Registro detalheBB7()
{
    // The agreement number is one digit longer than in type 1, 32-38, so what follows moves:
    // control at 39-63 and nosso número at 64-80. Reading such a line with the type 1 table would
    // take these fields from the wrong positions. No separate check digit field is named.
    return registro(QStringLiteral("detalhe tipo 7"), Papel::Detalhe, {{1, QStringLiteral("7")}},
                    mais({literal(QStringLiteral("identificação do registro"), 1, QStringLiteral("7")),
                          Numerico(QStringLiteral("tipo de inscrição do cedente"), 2, 2),
                          Numerico(QStringLiteral("inscrição do cedente"), 4, 14),
                          Numerico(QStringLiteral("prefixo da agência"), 18, 4),
                          Alfanumerico(QStringLiteral("dígito da agência"), 22, 1),
                          Numerico(QStringLiteral("conta corrente"), 23, 8),
                          Alfanumerico(QStringLiteral("dígito da conta"), 31, 1), Numerico(QStringLiteral("convênio"), 32, 7),
                          Alfanumerico(QStringLiteral("controle do participante"), 39, 25),
                          Numerico(QStringLiteral("nosso número"), 64, 17),
                          Alfanumerico(QStringLiteral("natureza do recebimento"), 87, 2)},
                         finalDetalheBB()),
                    400, sequencia());
}

// Serves Banco do Brasil and Sicoob, whose CNAB 400 returns differ here in name and in the type 7
// detail. Without `tipo7` a line starting with "7" matches no mark and counts as an unknown
// record.
Layout construirBB(const QString& nome, bool tipo7)
{
    Layout l;
    l.nome = nome;
    l.tamanhoLinha = 400;
    // Text such as payers' names may come with accented 8-bit characters; with the default of true
    // they would be reported as invalid characters. The other return layouts built here do the
    // same.
    l.apenasAscii = false;
    l.registros.push_back(headerBB(QStringLiteral("convênio líder")));
    l.registros.push_back(detalheBB1());
    if (tipo7)
        l.registros.push_back(detalheBB7());
    l.registros.push_back(trailer400({Numerico(QStringLiteral("código do banco"), 5, 3)}));
    // Both texts have to match a record and a field built above, since the link is made by name.
    l.titulo = {{QStringLiteral("detalhe tipo 1"), QStringLiteral("nosso número")}};
    return l;
}

Layout construirCaixa400()
{
    Layout l;
    l.nome = QStringLiteral("Caixa CNAB 400 retorno");
    l.tamanhoLinha = 400;
    l.apenasAscii = false;
    // Here the file's number sits at 390-394, directly before the line's sequence number at 395,
    // so no filler is left between the two.
    l.registros.push_back(registro(QStringLiteral("header"), Papel::HeaderArquivo, {{1, QStringLiteral("0")}},
                                   mais(inicioHeader400(15), {Numerico(QStringLiteral("agência"), 27, 4),
                                                              Alfanumerico(QStringLiteral("código do cedente"), 31, 6),
                                                              Data(QStringLiteral("data do arquivo"), 95, FormatoData::DDMMAA),
                                                              Numerico(QStringLiteral("sequencial do arquivo"), 390, 5)}),
                                   400, sequencia()));
    // The positions are not interchangeable with the other banks': at 176 Caixa has a fee of 13
    // characters where Banco do Brasil has the credit date, and the credit date is at 294, not at
    // 296 as in Bradesco and Itaú. The dates and the collecting bank and branch may be blank, but
    // the occurrence code at 109-110 must be digits.
    l.registros.push_back(registro(
        QStringLiteral("detalhe"), Papel::Detalhe, {{1, QStringLiteral("1")}},
        {literal(QStringLiteral("identificação do registro"), 1, QStringLiteral("1")),
         Numerico(QStringLiteral("tipo de inscrição do cedente"), 2, 2), Numerico(QStringLiteral("inscrição do cedente"), 4, 14),
         Numerico(QStringLiteral("agência"), 18, 4), Alfanumerico(QStringLiteral("conta"), 22, 11),
         Alfanumerico(QStringLiteral("dígito da conta"), 33, 1), Alfanumerico(QStringLiteral("uso da empresa"), 38, 25),
         Numerico(QStringLiteral("nosso número"), 63, 10), Alfanumerico(QStringLiteral("código de rejeição"), 80, 3),
         Alfanumerico(QStringLiteral("carteira"), 107, 2), Numerico(QStringLiteral("código de ocorrência"), 109, 2),
         Data(QStringLiteral("data da ocorrência"), 111, FormatoData::DDMMAA).AceitaBrancos(),
         Alfanumerico(QStringLiteral("número do documento"), 117, 10),
         Data(QStringLiteral("vencimento"), 147, FormatoData::DDMMAA).AceitaBrancos(),
         valor(QStringLiteral("valor do título"), 153), Numerico(QStringLiteral("banco cobrador"), 166, 3).AceitaBrancos(),
         Numerico(QStringLiteral("agência cobradora"), 169, 5).AceitaBrancos(), Alfanumerico(QStringLiteral("espécie"), 174, 2),
         valor(QStringLiteral("tarifa"), 176).AceitaBrancos(), valor(QStringLiteral("IOF"), 215).AceitaBrancos(),
         valor(QStringLiteral("abatimento"), 228).AceitaBrancos(), valor(QStringLiteral("desconto"), 241).AceitaBrancos(),
         valor(QStringLiteral("valor pago"), 254).AceitaBrancos(), valor(QStringLiteral("juros"), 267).AceitaBrancos(),
         valor(QStringLiteral("multa"), 280).AceitaBrancos(),
         Data(QStringLiteral("data do crédito"), 294, FormatoData::DDMMAA).AceitaBrancos(), sequencial()},
        400, sequencia()));
    // With no fields of its own, the trailer has 2-394 as one filler and is checked by its "9" and
    // the count of lines.
    l.registros.push_back(trailer400({}));
    return l;
}

// The trailer's counts of the file's details by occurrence code. The amounts
// beside them are left out: the manual does not say which amount of the
// detail they add up, and it gives occurrence 06 two of them. The titles and
// amount "em cobrança" (18-39) are the beneficiary's standing at the bank,
// not this file's. A count left at zeros is not informed.
const struct {
    // UTF-8 text, turned into the field's name and into the name the total looks for.
    const char* nome;
    // 1-based start; the builder gives all these counts 5 characters.
    int inicio;
    // Text as it stands in the detail's two-character field, leading zero included. With several
    // codes the count covers them together: two details with 09 and one with 10 give 3.
    QStringList codigos;
} kContagensBradesco[] = {
    {"quantidade de entradas confirmadas (02)", 58, {QStringLiteral("02")}},
    {"quantidade de liquidações (06)", 87, {QStringLiteral("06")}},
    {"quantidade de baixas (09 e 10)", 104, {QStringLiteral("09"), QStringLiteral("10")}},
    {"quantidade de abatimentos cancelados (13)", 121, {QStringLiteral("13")}},
    {"quantidade de vencimentos alterados (14)", 138, {QStringLiteral("14")}},
    {"quantidade de abatimentos concedidos (12)", 155, {QStringLiteral("12")}},
    {"quantidade de protestos confirmados (19)", 172, {QStringLiteral("19")}},
};

std::vector<Campo> camposTrailerBradesco()
{
    // The counts leave holes between them, such as 63-86 after the count at 58-62. registro turns
    // them into text fillers, so what the bank writes there is not compared with the details.
    std::vector<Campo> campos = {Numerico(QStringLiteral("código do banco"), 5, 3)};
    for (const auto& c : kContagensBradesco)
        campos.push_back(Numerico(QString::fromUtf8(c.nome), c.inicio, 5).AceitaBrancos());
    return campos;
}

std::vector<Totalizacao> totaisTrailerBradesco()
{
    // Starts from the default because trailer400 replaces its totals with the list it receives;
    // without this line the trailer's sequence number would go unchecked.
    std::vector<Totalizacao> totais = contagem400();
    for (const auto& c : kContagensBradesco) {
        Totalizacao t;
        t.campo = QString::fromUtf8(c.nome);
        t.conta = Conta::RegistrosDoTipo;
        // Credit apportionment records, kind "rateio de crédito", are not of this kind and stay
        // out of the counts, though they do add to the number of lines in the file.
        t.registros = {QStringLiteral("detalhe")};
        // Has to be the exact name of the occurrence field in the "detalhe" record of
        // construirBradesco400.
        t.campoFiltro = QStringLiteral("código de ocorrência");
        t.valoresFiltro = c.codigos;
        // In a file with four confirmed entries, 00000 or blanks pass as not informed, 00004
        // agrees and 00003 is a divergence.
        t.zerosSemInformacao = true;
        totais.push_back(std::move(t));
    }
    return totais;
}

// Bradesco's details; bank 133 writes the same records.
Layout construirBradesco400()
{
    Layout l;
    l.nome = QStringLiteral("Bradesco CNAB 400 retorno");
    l.tamanhoLinha = 400;
    l.apenasAscii = false;
    // The credit date at 380 is declared as text, not as a date, so its content is not checked for
    // digits or for a valid day.
    l.registros.push_back(registro(QStringLiteral("header"), Papel::HeaderArquivo, {{1, QStringLiteral("0")}},
                                   mais(inicioHeader400(15), {Alfanumerico(QStringLiteral("código da empresa"), 27, 20),
                                                              Data(QStringLiteral("data do arquivo"), 95, FormatoData::DDMMAA),
                                                              Numerico(QStringLiteral("aviso bancário"), 109, 5),
                                                              Alfanumerico(QStringLiteral("data do crédito"), 380, 6)}),
                                   400, sequencia()));
    // The name "código de ocorrência" is also the filter of the trailer's counts, see
    // totaisTrailerBradesco. Due date and credit date may be blank, while the occurrence date may
    // not. The nosso número is at 71-81 with its digit at 82, further on than in the other CNAB
    // 400 details.
    l.registros.push_back(registro(
        QStringLiteral("detalhe"), Papel::Detalhe, {{1, QStringLiteral("1")}},
        {literal(QStringLiteral("identificação do registro"), 1, QStringLiteral("1")),
         Numerico(QStringLiteral("tipo de inscrição da empresa"), 2, 2), Numerico(QStringLiteral("inscrição da empresa"), 4, 14),
         Alfanumerico(QStringLiteral("carteira"), 22, 3), Numerico(QStringLiteral("agência"), 25, 5),
         Numerico(QStringLiteral("conta corrente"), 30, 7), Alfanumerico(QStringLiteral("dígito da conta"), 37, 1),
         Alfanumerico(QStringLiteral("controle do participante"), 38, 25), Numerico(QStringLiteral("nosso número"), 71, 11),
         Alfanumerico(QStringLiteral("dígito do nosso número"), 82, 1), Numerico(QStringLiteral("código de ocorrência"), 109, 2),
         Data(QStringLiteral("data da ocorrência"), 111, FormatoData::DDMMAA),
         Alfanumerico(QStringLiteral("número do documento"), 117, 10),
         Data(QStringLiteral("vencimento"), 147, FormatoData::DDMMAA).AceitaBrancos(),
         valor(QStringLiteral("valor do título"), 153), Alfanumerico(QStringLiteral("banco cobrador"), 166, 3),
         Alfanumerico(QStringLiteral("agência cobradora"), 169, 5), Alfanumerico(QStringLiteral("espécie"), 174, 2),
         valor(QStringLiteral("tarifa"), 176), valor(QStringLiteral("outras despesas"), 189),
         valor(QStringLiteral("juros da operação em atraso"), 202), valor(QStringLiteral("IOF"), 215),
         valor(QStringLiteral("abatimento"), 228), valor(QStringLiteral("desconto"), 241), valor(QStringLiteral("valor pago"), 254),
         valor(QStringLiteral("juros de mora"), 267), valor(QStringLiteral("outros créditos"), 280),
         Alfanumerico(QStringLiteral("motivo do código de ocorrência"), 295, 1),
         Data(QStringLiteral("data do crédito"), 296, FormatoData::DDMMAA).AceitaBrancos(),
         Alfanumerico(QStringLiteral("motivos das rejeições"), 319, 10), sequencial()},
        400, sequencia()));
    // Records of credit apportionment, which carry no title.
    l.registros.push_back(registro(QStringLiteral("rateio de crédito"), Papel::Detalhe, {{1, QStringLiteral("3")}},
                                   {literal(QStringLiteral("identificação do registro"), 1, QStringLiteral("3")), sequencial()},
                                   400, sequencia()));
    // Fields and totals come from the same rows of kContagensBradesco and must be passed together:
    // a total without its field would name something the record does not have.
    l.registros.push_back(trailer400(camposTrailerBradesco(), totaisTrailerBradesco()));
    return l;
}

Layout construirItau400()
{
    Layout l;
    l.nome = QStringLiteral("Itaú CNAB 400 retorno");
    l.tamanhoLinha = 400;
    l.apenasAscii = false;
    // Branch at 27-30 and account at 33-37 are not adjacent; registro covers 31-32 with a filler.
    l.registros.push_back(registro(QStringLiteral("header"), Papel::HeaderArquivo, {{1, QStringLiteral("0")}},
                                   mais(inicioHeader400(15), {Numerico(QStringLiteral("agência"), 27, 4),
                                                              Numerico(QStringLiteral("conta"), 33, 5),
                                                              Alfanumerico(QStringLiteral("dígito da conta"), 38, 1),
                                                              Data(QStringLiteral("data do arquivo"), 95, FormatoData::DDMMAA),
                                                              Numerico(QStringLiteral("sequencial do arquivo"), 109, 5),
                                                              Alfanumerico(QStringLiteral("data do crédito"), 114, 6)}),
                                   400, sequencia()));
    // The nosso número has 8 digits at 63-70 and the carteira stands apart from it at 83-85, not
    // at 107 as in Banco do Brasil and Caixa.
    l.registros.push_back(registro(
        QStringLiteral("detalhe"), Papel::Detalhe, {{1, QStringLiteral("1")}},
        {literal(QStringLiteral("identificação do registro"), 1, QStringLiteral("1")),
         Numerico(QStringLiteral("tipo de inscrição da empresa"), 2, 2), Numerico(QStringLiteral("inscrição da empresa"), 4, 14),
         Numerico(QStringLiteral("agência"), 18, 4), Numerico(QStringLiteral("conta"), 24, 5),
         Alfanumerico(QStringLiteral("dígito da conta"), 29, 1), Alfanumerico(QStringLiteral("uso da empresa"), 38, 25),
         Numerico(QStringLiteral("nosso número"), 63, 8), Alfanumerico(QStringLiteral("carteira"), 83, 3),
         Numerico(QStringLiteral("código de ocorrência"), 109, 2),
         Data(QStringLiteral("data da ocorrência"), 111, FormatoData::DDMMAA),
         Alfanumerico(QStringLiteral("número do documento"), 117, 10),
         Data(QStringLiteral("vencimento"), 147, FormatoData::DDMMAA).AceitaBrancos(),
         valor(QStringLiteral("valor do título"), 153), Alfanumerico(QStringLiteral("espécie"), 174, 2),
         valor(QStringLiteral("tarifa"), 176), valor(QStringLiteral("IOF"), 215), valor(QStringLiteral("abatimento"), 228),
         valor(QStringLiteral("desconto"), 241), valor(QStringLiteral("valor principal"), 254),
         valor(QStringLiteral("juros de mora"), 267), valor(QStringLiteral("outros créditos"), 280),
         Data(QStringLiteral("data do crédito"), 296, FormatoData::DDMMAA).AceitaBrancos(),
         Alfanumerico(QStringLiteral("nome do sacado"), 325, 30), Alfanumerico(QStringLiteral("erros"), 378, 8),
         Alfanumerico(QStringLiteral("código de liquidação"), 393, 2), sequencial()},
        400, sequencia()));
    // A header, ten details and the trailer must give 12 in the sequence number and 10 in the
    // quantity of details. Unlike Bradesco's counts, zeros are compared here too, since
    // zerosSemInformacao stays false. The total amount at 221-234 is checked as a numeric field
    // but is not summed against the details.
    l.registros.push_back(trailer400(
        {Numerico(QStringLiteral("código do banco"), 5, 3), Numerico(QStringLiteral("controle do arquivo"), 208, 5),
         Numerico(QStringLiteral("quantidade de detalhes"), 213, 8), valor(QStringLiteral("valor total informado"), 221, 14)},
        {{QStringLiteral("número sequencial"), Conta::Registros, Escopo::Arquivo, {}, {}},
         {QStringLiteral("quantidade de detalhes"), Conta::RegistrosDoTipo, Escopo::Arquivo, {QStringLiteral("detalhe")}, {}}}));
    return l;
}

Layout construirSicredi400()
{
    Layout l;
    l.nome = QStringLiteral("Sicredi CNAB 400 retorno");
    l.tamanhoLinha = 400;
    l.apenasAscii = false;
    // Does not use inicioHeader400: no beneficiary's name is declared at 47-76, and the
    // beneficiary's code and CPF/CNPJ take 27-45. The file date has 8 characters, year first, at
    // 95-102, where the other CNAB 400 headers have 6 with the day first.
    l.registros.push_back(registro(
        QStringLiteral("header"), Papel::HeaderArquivo, {{1, QStringLiteral("0")}},
        {literal(QStringLiteral("identificação do registro"), 1, QStringLiteral("0")),
         literal(QStringLiteral("tipo de operação"), 2, QStringLiteral("2")), Alfanumerico(QStringLiteral("literal de retorno"), 3, 7),
         Numerico(QStringLiteral("código do serviço"), 10, 2), Alfanumerico(QStringLiteral("literal de serviço"), 12, 15),
         Numerico(QStringLiteral("código do beneficiário"), 27, 5), Numerico(QStringLiteral("CPF/CNPJ do beneficiário"), 32, 14),
         Numerico(QStringLiteral("código do banco"), 77, 3), Alfanumerico(QStringLiteral("nome do banco"), 80, 15),
         Data(QStringLiteral("data do arquivo"), 95, FormatoData::AAAAMMDD),
         Numerico(QStringLiteral("número do retorno"), 111, 7), Alfanumerico(QStringLiteral("versão do sistema"), 390, 5),
         sequencial()},
        400, sequencia()));
    // Two date formats live in the same record: the occurrence and due dates are DDMMAA, the
    // expected credit date at 329-336 is AAAAMMDD. The occurrence field is called "ocorrência",
    // not "código de ocorrência" as in other tables, and readers must ask for it by that name.
    l.registros.push_back(registro(
        QStringLiteral("detalhe"), Papel::Detalhe, {{1, QStringLiteral("1")}},
        {literal(QStringLiteral("identificação do registro"), 1, QStringLiteral("1")),
         Alfanumerico(QStringLiteral("tipo de cobrança"), 14, 1), Alfanumerico(QStringLiteral("código do pagador"), 15, 5),
         Alfanumerico(QStringLiteral("código do pagador junto ao associado"), 20, 5),
         Alfanumerico(QStringLiteral("boleto DDA"), 25, 1), Alfanumerico(QStringLiteral("nosso número"), 48, 15),
         Numerico(QStringLiteral("ocorrência"), 109, 2), Data(QStringLiteral("data da ocorrência"), 111, FormatoData::DDMMAA),
         Alfanumerico(QStringLiteral("seu número"), 117, 10),
         Data(QStringLiteral("vencimento"), 147, FormatoData::DDMMAA).AceitaBrancos(),
         valor(QStringLiteral("valor do título"), 153), Alfanumerico(QStringLiteral("espécie"), 175, 1),
         valor(QStringLiteral("despesas de cobrança"), 176), valor(QStringLiteral("despesas de custas de protesto"), 189),
         valor(QStringLiteral("abatimento"), 228), valor(QStringLiteral("desconto"), 241),
         valor(QStringLiteral("valor pago"), 254), valor(QStringLiteral("juros"), 267), valor(QStringLiteral("multa"), 280),
         Alfanumerico(QStringLiteral("motivos da ocorrência"), 319, 10),
         Data(QStringLiteral("data prevista do crédito"), 329, FormatoData::AAAAMMDD).AceitaBrancos(), sequencial()},
        400, sequencia()));
    // Differs from the other trailers: a required "2" stands at position 2 and the bank's code at
    // 3-5 instead of 5-7.
    l.registros.push_back(trailer400({literal(QStringLiteral("tipo de operação"), 2, QStringLiteral("2")),
                                      Numerico(QStringLiteral("código do banco"), 3, 3),
                                      Numerico(QStringLiteral("código do beneficiário"), 6, 5)}));
    return l;
}

// CNAB 240 --------------------------------------------------------------------

std::vector<Campo> controle240(const QString& tipo)
{
    // Positions 1-8, common to the records of the 240 layout. The batch number is not required, so
    // 0000 is accepted. `tipo` must be the same character as the record's mark at position 8.
    return {Numerico(QStringLiteral("código do banco"), 1, 3), Numerico(QStringLiteral("lote"), 4, 4),
            literal(QStringLiteral("tipo de registro"), 8, tipo)};
}

std::vector<Campo> inicioDetalhe240(const QString& segmento)
{
    // Positions 1-17 of a segment, with 15 left to the filler. No total is attached to the record
    // number at 9-13, so it is checked for digits but not for sequence.
    return mais(controle240(QStringLiteral("3")),
                {Numerico(QStringLiteral("número do registro"), 9, 5), literal(QStringLiteral("segmento"), 14, segmento),
                 Numerico(QStringLiteral("código de movimento"), 16, 2)});
}

// The variants differ in 18-58 and in the width of the document number; from 74 on the segment is
// the same for all four.
std::vector<Campo> segmentoT(SegmentoT variante)
{
    std::vector<Campo> campos = inicioDetalhe240(QStringLiteral("T"));
    switch (variante) {
    case SegmentoT::Febraban:
        // The general form keeps the nosso número as one text of 20 characters, 38-57, since its
        // inner division depends on the bank.
        campos.push_back(Numerico(QStringLiteral("agência"), 18, 5));
        campos.push_back(Alfanumerico(QStringLiteral("dígito da agência"), 23, 1));
        campos.push_back(Numerico(QStringLiteral("conta"), 24, 12));
        campos.push_back(Alfanumerico(QStringLiteral("dígitos da conta"), 36, 2));
        campos.push_back(Alfanumerico(QStringLiteral("nosso número"), 38, 20));
        campos.push_back(Alfanumerico(QStringLiteral("carteira"), 58, 1));
        break;
    case SegmentoT::Sicoob:
        // Sicoob divides the same 38-57: number at 38-47, instalment at 48-49, modality at 50-51
        // and form type at 52, with 53-57 as filler.
        campos.push_back(Numerico(QStringLiteral("cooperativa"), 18, 5));
        campos.push_back(Alfanumerico(QStringLiteral("dígito da cooperativa"), 23, 1));
        campos.push_back(Numerico(QStringLiteral("conta"), 24, 12));
        campos.push_back(Alfanumerico(QStringLiteral("dígitos da conta"), 36, 2));
        campos.push_back(Numerico(QStringLiteral("nosso número"), 38, 10));
        campos.push_back(Alfanumerico(QStringLiteral("parcela"), 48, 2));
        campos.push_back(Alfanumerico(QStringLiteral("modalidade"), 50, 2));
        campos.push_back(Alfanumerico(QStringLiteral("tipo de formulário"), 52, 1));
        campos.push_back(Alfanumerico(QStringLiteral("carteira"), 58, 1));
        break;
    case SegmentoT::CaixaSigcb:
        // SIGCB has a beneficiary's code at 24-29 and a 17-digit nosso número at 40-56.
        campos.push_back(Alfanumerico(QStringLiteral("agência"), 18, 6));
        campos.push_back(Alfanumerico(QStringLiteral("código do beneficiário"), 24, 6));
        campos.push_back(Numerico(QStringLiteral("nosso número"), 40, 17));
        campos.push_back(Alfanumerico(QStringLiteral("carteira"), 58, 1));
        break;
    case SegmentoT::CaixaSicob:
        // SICOB names nothing between 24 and 46; its 10-digit nosso número ends at 56, the same
        // position where SIGCB's ends.
        campos.push_back(Alfanumerico(QStringLiteral("agência"), 18, 6));
        campos.push_back(Numerico(QStringLiteral("nosso número"), 47, 10));
        campos.push_back(Alfanumerico(QStringLiteral("carteira"), 58, 1));
        break;
    }
    // Caixa's document number takes 11 characters, 59-69, and 70-73 become a filler; for the
    // others it takes 15, 59-73, up to the due date at 74.
    const bool caixa = variante == SegmentoT::CaixaSigcb || variante == SegmentoT::CaixaSicob;
    for (Campo c : {Alfanumerico(QStringLiteral("número do documento"), 59, caixa ? 11 : 15),
                    Data(QStringLiteral("vencimento"), 74, FormatoData::DDMMAAAA), valor(QStringLiteral("valor do título"), 82, 15),
                    Alfanumerico(QStringLiteral("banco cobrador"), 97, 3), Alfanumerico(QStringLiteral("agência cobradora"), 100, 6),
                    Alfanumerico(QStringLiteral("uso da empresa"), 106, 25), Alfanumerico(QStringLiteral("moeda"), 131, 2),
                    Alfanumerico(QStringLiteral("tipo de inscrição do sacado"), 133, 1),
                    Alfanumerico(QStringLiteral("inscrição do sacado"), 134, 15), Alfanumerico(QStringLiteral("nome do sacado"), 149, 40),
                    valor(QStringLiteral("tarifa"), 199, 15), Alfanumerico(QStringLiteral("motivos da ocorrência"), 214, 10)})
        campos.push_back(c);
    return campos;
}

Layout construir240(SegmentoT variante)
{
    Layout l;
    switch (variante) {
    case SegmentoT::Febraban: l.nome = QStringLiteral("CNAB 240 retorno de cobrança"); break;
    case SegmentoT::Sicoob: l.nome = QStringLiteral("Sicoob CNAB 240 retorno"); break;
    case SegmentoT::CaixaSigcb: l.nome = QStringLiteral("Caixa CNAB 240 retorno (SIGCB)"); break;
    case SegmentoT::CaixaSicob: l.nome = QStringLiteral("Caixa CNAB 240 retorno (SICOB)"); break;
    }
    l.tamanhoLinha = 240;
    l.apenasAscii = false;
    // In this layout the record type is at position 8, not 1, so the marks look there. The file
    // header carries no totals, because the 240 totals are in the two trailers.
    l.registros.push_back(registro(
        QStringLiteral("header de arquivo"), Papel::HeaderArquivo, {{8, QStringLiteral("0")}},
        mais(controle240(QStringLiteral("0")),
             {Alfanumerico(QStringLiteral("tipo de inscrição da empresa"), 18, 1),
              Alfanumerico(QStringLiteral("inscrição da empresa"), 19, 14), Alfanumerico(QStringLiteral("convênio"), 33, 20),
              Alfanumerico(QStringLiteral("agência"), 53, 5), Alfanumerico(QStringLiteral("dígito da agência"), 58, 1),
              Alfanumerico(QStringLiteral("conta"), 59, 12), Alfanumerico(QStringLiteral("dígito da conta"), 71, 1),
              Alfanumerico(QStringLiteral("nome da empresa"), 73, 30), Alfanumerico(QStringLiteral("nome do banco"), 103, 30),
              literal(QStringLiteral("código remessa/retorno"), 143, QStringLiteral("2")),
              Data(QStringLiteral("data do arquivo"), 144, FormatoData::DDMMAAAA),
              Numerico(QStringLiteral("número do arquivo"), 158, 6)}),
        240));
    // "T" and "01" are required values: a batch of another operation or service is still
    // recognised as a batch header by its "1", but its fields are reported as not allowed.
    l.registros.push_back(registro(
        QStringLiteral("header de lote"), Papel::HeaderLote, {{8, QStringLiteral("1")}},
        mais(controle240(QStringLiteral("1")),
             {literal(QStringLiteral("tipo de operação"), 9, QStringLiteral("T")),
              literal(QStringLiteral("tipo de serviço"), 10, QStringLiteral("01")),
              Numerico(QStringLiteral("número do retorno"), 184, 8), Data(QStringLiteral("data da gravação"), 192, FormatoData::DDMMAAAA)}),
        240));
    // The first kind whose marks match wins, so segments T and U, with a second mark at position
    // 14, must be pushed before "outro segmento", which asks only for the "3" at 8 and would take
    // their lines.
    l.registros.push_back(registro(QStringLiteral("segmento T"), Papel::Detalhe, {{8, QStringLiteral("3")}, {14, QStringLiteral("T")}},
                                   segmentoT(variante), 240));
    // Complements segment T of the same title with the amounts and dates of the event. The
    // occurrence date has to be digits, while the credit date may also be blank.
    l.registros.push_back(registro(
        QStringLiteral("segmento U"), Papel::Detalhe, {{8, QStringLiteral("3")}, {14, QStringLiteral("U")}},
        mais(inicioDetalhe240(QStringLiteral("U")),
             {valor(QStringLiteral("juros, multa e encargos"), 18, 15), valor(QStringLiteral("desconto"), 33, 15),
              valor(QStringLiteral("abatimento"), 48, 15), valor(QStringLiteral("IOF"), 63, 15),
              valor(QStringLiteral("valor pago"), 78, 15), valor(QStringLiteral("valor líquido creditado"), 93, 15),
              valor(QStringLiteral("outras despesas"), 108, 15), valor(QStringLiteral("outros créditos"), 123, 15),
              Data(QStringLiteral("data da ocorrência"), 138, FormatoData::DDMMAAAA),
              Data(QStringLiteral("data do crédito"), 146, FormatoData::DDMMAAAA).AceitaBrancos()}),
        240));
    // Segments some banks add to a title (sacado's e-mail, payment by other means).
    l.registros.push_back(registro(QStringLiteral("outro segmento"), Papel::Detalhe, {{8, QStringLiteral("3")}},
                                   mais(controle240(QStringLiteral("3")), {Numerico(QStringLiteral("número do registro"), 9, 5)}), 240));
    // The batch count includes its own header and trailer: two titles with segments T and U make 4
    // details, and the field must hold 6.
    l.registros.push_back(registro(
        QStringLiteral("trailer de lote"), Papel::TrailerLote, {{8, QStringLiteral("5")}},
        mais(controle240(QStringLiteral("5")), {Numerico(QStringLiteral("quantidade de registros do lote"), 18, 6)}), 240,
        {{QStringLiteral("quantidade de registros do lote"), Conta::Registros, Escopo::Lote, {}, {}}}));
    // For a file with that single batch of 6 lines, the quantity of batches is 1 and the quantity
    // of records 8, as the file's header and trailer count too.
    l.registros.push_back(registro(
        QStringLiteral("trailer de arquivo"), Papel::TrailerArquivo, {{8, QStringLiteral("9")}},
        mais(controle240(QStringLiteral("9")), {Numerico(QStringLiteral("quantidade de lotes"), 18, 6),
                                                Numerico(QStringLiteral("quantidade de registros"), 24, 6)}),
        240,
        {{QStringLiteral("quantidade de lotes"), Conta::Lotes, Escopo::Arquivo, {}, {}},
         {QStringLiteral("quantidade de registros"), Conta::Registros, Escopo::Arquivo, {}, {}}}));
    l.titulo = {{QStringLiteral("segmento T"), QStringLiteral("nosso número")}};
    return l;
}

// Hands the registry the address of `l`, not a copy, so `l` must live as long as the program; the
// callers pass the static layouts below. Several codes may share one table.
const Layout& registrado(const Layout& l, std::initializer_list<const char*> bancos, TLayoutArquivo tipo)
{
    for (const char* banco : bancos)
        RegistrarLayout(QString::fromLatin1(banco), tipo, Sentido::Retorno, &l);
    return l;
}

} // namespace

// The static is built on the first call, by one thread even if several arrive together, and then
// stays at one address. That order-free construction lets the start-up registration call it, and
// the fixed address is what CampoDe's cache and the registry depend on. The other layout functions
// work the same way.
const Layout& BancoBrasil400()
{
    static const Layout l = construirBB(QStringLiteral("Banco do Brasil CNAB 400 retorno"), true);
    return l;
}

const Layout& Sicoob400()
{
    static const Layout l = construirBB(QStringLiteral("Sicoob CNAB 400 retorno"), false);
    return l;
}

const Layout& Caixa400()
{
    static const Layout l = construirCaixa400();
    return l;
}

const Layout& Bradesco400()
{
    static const Layout l = construirBradesco400();
    return l;
}

const Layout& Itau400()
{
    static const Layout l = construirItau400();
    return l;
}

const Layout& Sicredi400()
{
    static const Layout l = construirSicredi400();
    return l;
}

// The first call builds all four variants, whichever is asked for; later calls just choose a
// reference.
const Layout& Febraban240(SegmentoT segmento)
{
    static const Layout febraban = construir240(SegmentoT::Febraban);
    static const Layout sicoob = construir240(SegmentoT::Sicoob);
    static const Layout sigcb = construir240(SegmentoT::CaixaSigcb);
    static const Layout sicob = construir240(SegmentoT::CaixaSicob);
    switch (segmento) {
    case SegmentoT::Febraban: return febraban;
    case SegmentoT::Sicoob: return sicoob;
    case SegmentoT::CaixaSigcb: return sigcb;
    case SegmentoT::CaixaSicob: return sicob;
    }
    // Reached only by a value outside the enumeration, which gets the general table.
    return febraban;
}

// Looks in a small table, then in a map, and only then searches the record by name. `nome` must be
// a string literal or other text that keeps its address and content: the keys compare pointers, so
// a buffer refilled with another name would get the earlier field. The record must not move,
// change its fields or be destroyed either, as the cache keeps pointers into it.
const Campo& CampoDe(const Registro& registro, const char* nome)
{
    // The readers ask for the same few fields on every line: found by name
    // once, then by the addresses of the record and of the name.
    struct Chave {
        const Registro* registro;
        const char* nome;
        // Compares the two addresses, not the text. The same name at two addresses makes two
        // entries that lead to the same field.
        bool operator==(const Chave&) const = default;
    };
    struct Hash {
        size_t operator()(const Chave& k) const
        {
            return std::hash<const void*>()(k.registro) * 31 + std::hash<const void*>()(k.nome);
        }
    };
    // A small table indexed by the addresses answers most calls without
    // hashing; a slot taken by another key falls back to the map.
    struct Recente {
        // An unused slot holds null addresses, which no real key has, so a match on `chave`
        // guarantees that `campo` is set.
        Chave chave{nullptr, nullptr};
        const Campo* campo = nullptr;
    };
    // One cache per thread, so lookups need no lock and threads do not see each other's entries.
    thread_local Recente recentes[256];
    thread_local std::unordered_map<Chave, const Campo*, Hash> achados;
    const Chave chave{&registro, nome};
    // The low bits of addresses are often alike because of alignment; the multiplications spread
    // the differences to the high bits, from which the slot is taken.
    const std::uint64_t mistura = reinterpret_cast<std::uintptr_t>(&registro) * 0x9E3779B97F4A7C15ULL
        ^ reinterpret_cast<std::uintptr_t>(nome) * 0xC2B2AE3D27D4EB4FULL;
    // Shifting 64 bits by 56 leaves the top 8, a value from 0 to 255, exactly the indexes of the
    // table. Its size and the shift go together: 512 slots would need a shift of 55.
    Recente& recente = recentes[mistura >> 56];
    // The whole key is compared because different keys may fall in the same slot.
    if (recente.chave == chave)
        return *recente.campo;
    // Found earlier but pushed out of its slot: the entry takes the slot back. Two keys that
    // alternate in one slot keep being answered by the map, slower but correctly.
    if (const auto it = achados.find(chave); it != achados.end()) {
        recente = {chave, it->second};
        return *it->second;
    }
    // First request of this pair in this thread. The pointer refers to an element of the record's
    // `campos`, so it holds while that vector is left alone.
    if (const Campo* c = registro.CampoPorNome(QString::fromUtf8(nome))) {
        achados.emplace(chave, c);
        recente = {chave, c};
        return *c;
    }
    // A name the table lacks is an error in the calling code, not in the bank's file, hence
    // logic_error. Failures are not cached, so a repeated call searches and throws again.
    throw std::logic_error(std::string("campo sem tabela: ") + nome);
}

// Searches by name on every call, without CampoDe's cache, so a caller that reads many lines does
// well to keep the reference; it stays valid as long as the layout. A missing name throws and does
// not return null.
const Registro& RegistroDe(const Layout& layout, const char* nome)
{
    if (const Registro* r = layout.RegistroPorNome(QString::fromUtf8(nome)))
        return *r;
    throw std::logic_error(std::string("registro sem tabela: ") + nome);
}

namespace {
// The tables are found by the bank's code as well, for the checks that go
// through the registry.
const bool registrados = [] {
    // The same table goes under both codes. Banks 001 and 085 appear again below with laCNAB240,
    // which the registry keeps apart by the file layout.
    registrado(BancoBrasil400(), {"001", "085"}, laCNAB400);
    registrado(Sicoob400(), {"756"}, laCNAB400);
    registrado(Caixa400(), {"104"}, laCNAB400);
    registrado(Bradesco400(), {"237", "133"}, laCNAB400);
    registrado(Itau400(), {"341"}, laCNAB400);
    registrado(Sicredi400(), {"748"}, laCNAB400);
    registrado(Febraban240(SegmentoT::Febraban), {"001", "085"}, laCNAB240);
    registrado(Febraban240(SegmentoT::Sicoob), {"756"}, laCNAB240);
    // Caixa has two 240 variants, but a lookup goes by bank, file layout and direction and cannot
    // tell them apart. SIGCB is the one registered; the SICOB table is obtained by
    // Febraban240(SegmentoT::CaixaSicob).
    registrado(Febraban240(SegmentoT::CaixaSigcb), {"104"}, laCNAB240);
    return true;
}();
} // namespace

} // namespace layout_retorno
