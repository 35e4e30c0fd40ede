/*
 * Describes the CNAB 400 and CNAB 240 remittances of six banks as tables of positions and picks
 * the table a remittance is checked against. Short helpers turn a row into a field, completar
 * sorts the rows and fills the gaps, registro adds the marks and totals, and layout400 or
 * layout240 joins the records into a layout. Each bank's table is built once inside its own
 * function and registered by bank code, format and direction while statics are initialised.
 * TabelaRemessa looks there first and falls back to the frame common to the format; ValidarRemessa
 * passes the table found and the records to ExigirTabela. Totals and the title reference point to
 * fields by name, so names must match letter for letter.
 */
#include "collection_engine/layouts_remessa.h"

#include <algorithm>

namespace tabelas_remessa {

using namespace layout_cnab;

// Table rows: only the fields a layout defines are listed; the positions
// between them are filled with free text so a table covers its whole record.
Campo N(const char* nome, int de, int ate) { return Numerico(QString::fromUtf8(nome), de, ate - de + 1); }
// Both ends are 1-based and inclusive, as in N, hence the + 1 in the length: 12 to 19 gives 8
// characters and 31 to 31 gives 1.
Campo A(const char* nome, int de, int ate) { return Alfanumerico(QString::fromUtf8(nome), de, ate - de + 1); }
// The date helpers take only a start, since the format sets the width: a due date at 121 fills
// 121-126 and the title value follows at 127.
Campo D6(const char* nome, int de) { return Data(QString::fromUtf8(nome), de, FormatoData::DDMMAA); }
// Eight digits with the day first: the generation date at 144 fills 144-151, just before the time
// at 152.
Campo D8(const char* nome, int de) { return Data(QString::fromUtf8(nome), de, FormatoData::DDMMAAAA); }
// Eight digits with the year first, which the Sicredi table uses at 63 and 95. It is as wide as
// D8, so swapping the two leaves the positions intact but changes how the date is read.
Campo AMD(const char* nome, int de) { return Data(QString::fromUtf8(nome), de, FormatoData::AAAAMMDD); }
// No width is given because the value carries it: "01REMESSA01" at 1 fills 1-11. Leading zeros and
// repeated digits therefore count, as in "000000" for six positions. The value is taken as
// Latin-1, one character per byte, while the names need UTF-8 for their accents.
Campo F(const char* nome, int de, const char* valor) { return Fixo(QString::fromUtf8(nome), de, QString::fromLatin1(valor)); }

// Returns the rows in order of position with the holes covered, so that the record runs from 1 to
// tamanho. The rows must not overlap and must end within tamanho, because only the space between
// them is worked out here. The vector comes by value, so sorting it leaves the caller's copy
// alone.
std::vector<Campo> completar(std::vector<Campo> campos, int tamanho)
{
    // The gap calculation below needs ascending starts, and the builders append their shared rows
    // last: header400 adds position 1 after the bank's rows from 12 onwards. This is also why a
    // table may list its rows in any order.
    std::sort(campos.begin(), campos.end(), [](const Campo& a, const Campo& b) { return a.inicio < b.inicio; });
    std::vector<Campo> todos;
    // First position not yet covered, counted from 1. In Sicoob's CNAB 400 header "serviço" ends
    // at 19, so proxima is 20; the next row starts at 27, and the filler becomes "uso livre 20-26"
    // with a length of 27 - 20 = 7.
    int proxima = 1;
    for (const Campo& c : campos) {
        // Strictly greater, because a row that starts right at proxima touches the previous one
        // and a filler there would have length zero.
        if (c.inicio > proxima)
            todos.push_back(Alfanumerico(QStringLiteral("uso livre %1-%2").arg(proxima).arg(c.inicio - 1), proxima,
                                         c.inicio - proxima));
        todos.push_back(c);
        // Fim() is the last position the field occupies, so the next free one is one further on.
        proxima = c.Fim() + 1;
    }
    // Equality still leaves one position to fill. A CNAB 400 record ends with the sequence number
    // at 395-400, which makes proxima 401 and adds nothing; Sicoob's segment P ends its rows at
    // 229, so 230-240 becomes a filler of 11.
    if (proxima <= tamanho)
        todos.push_back(Alfanumerico(QStringLiteral("uso livre %1-%2").arg(proxima).arg(tamanho), proxima,
                                     tamanho - proxima + 1));
    return todos;
}

// The single way to build a record here, so that completar is not skipped. Each mark pairs a
// position with the text that tells this kind of record from the others. Each total names the
// field that holds it, which must be among campos under the same name. Without totals the record
// has no counted or summed field.
Registro registro(const char* nome, Papel papel, std::vector<Marca> marcas, std::vector<Campo> campos, int tamanho,
                  std::vector<Totalizacao> totais = {})
{
    Registro r;
    r.nome = QString::fromUtf8(nome);
    r.papel = papel;
    r.marcas = std::move(marcas);
    r.campos = completar(std::move(campos), tamanho);
    r.totais = std::move(totais);
    return r;
}

// Must be spelled as in the rows named "número sequencial", since the sequence totals find their
// field through it. It also has to stay defined above registrados: statics of one source are
// initialised in order of definition, and registrados builds tables that copy this text.
const QString kSequencia = QStringLiteral("número sequencial");
// Half of the title reference set by layout400 and layout240; a bank's table needs a row with this
// exact name in its detail or segment P.
const QString kNossoNumero = QStringLiteral("nosso número");

// ---------------------------------------------------------------------------
// CNAB 400

Totalizacao sequencia400() { return {kSequencia, Conta::Sequencia, Escopo::Arquivo, {}, {}}; }
// The last six positions of a CNAB 400 record. Header, details and trailer all carry it and share
// one count with file scope, so a record kind added without it and without sequencia400 would fall
// outside the check of the sequence.
Campo seq400() { return N("número sequencial", 395, 400).Obrigatorio(); }

// Builds the closing record from whatever rows a bank adds, which must keep clear of position 1
// and of 395-400. Most tables add none; Sicredi fills 2-10.
Registro trailer400(std::vector<Campo> campos = {})
{
    // The "9" stands here as a field and again below as the mark; the two have to change together.
    campos.push_back(F("identificação do registro", 1, "9"));
    campos.push_back(seq400());
    return registro("trailer", Papel::TrailerArquivo, {{1, QStringLiteral("9")}}, std::move(campos), 400,
                    {sequencia400()});
}

// Bank rows start at 12, because the fixed identification takes 1-11. The mark looks only at the
// "0" in position 1, so a header with a wrong literal after it is still matched as a header, and
// the rest of the literal is left to the field.
Registro header400(std::vector<Campo> campos)
{
    campos.push_back(F("identificação do arquivo", 1, "01REMESSA01"));
    campos.push_back(seq400());
    return registro("header", Papel::HeaderArquivo, {{1, QStringLiteral("0")}}, std::move(campos), 400,
                    {sequencia400()});
}

// Covers the main detail, of type "1". The type is held by the mark alone: no row is added for
// position 1, so completar puts it inside a filler, 1-1 for Sicoob, whose rows start at 2, and
// 1-20 for Bradesco, whose rows start at 21.
Registro detalhe400(std::vector<Campo> campos)
{
    campos.push_back(seq400());
    return registro("detalhe", Papel::Detalhe, {{1, QStringLiteral("1")}}, std::move(campos), 400, {sequencia400()});
}

// With comTitulo the layout points to "nosso número" in the record called "detalhe" as the field
// that identifies a title. Pass false when the details have no such row, as in comum400.
Layout layout400(const char* nome, std::vector<Registro> registros, bool comTitulo = true)
{
    Layout l;
    l.nome = QString::fromUtf8(nome);
    l.tamanhoLinha = 400;
    l.registros = std::move(registros);
    if (comTitulo)
        l.titulo = {{QStringLiteral("detalhe"), kNossoNumero}};
    return l;
}

// The frame every CNAB 400 remittance shares; details of any kind.
const Layout& comum400()
{
    // A local static is built on the first call and lives until the program ends, which is why the
    // functions below can hand out references and why their addresses can be kept in the registry.
    static const Layout l = [] {
        // With no marks this record is tied to no type digit. Its one row is the sequence number,
        // and completar turns 1-394 into free text, so the differences between banks' details are
        // not judged.
        Registro detalhe = registro("detalhe", Papel::Detalhe, {}, {seq400()}, 400, {sequencia400()});
        // The empty header still requires "01REMESSA01" and the sequence number, which header400
        // adds on its own.
        return layout400("CNAB 400", {header400({}), trailer400(), detalhe}, false);
    }();
    return l;
}

// The payer block most CNAB 400 details write at 219-351.
std::vector<Campo> sacado400(bool comBairro)
{
    // The name stops at 271 and the address starts at 275; completar covers 272-274. Tables whose
    // name runs to 274, such as Sicoob's, write their own payer rows, because adding these to them
    // would overlap.
    std::vector<Campo> c = {
        N("tipo de inscrição do pagador", 219, 220).Valores({"01", "02", "03"}),
        N("CPF/CNPJ do pagador", 221, 234),
        A("nome do pagador", 235, 271).Obrigatorio(),
        A("endereço do pagador", 275, 311),
        N("CEP do pagador", 327, 334),
        A("cidade do pagador", 335, 349),
        A("UF do pagador", 350, 351),
    };
    // May be appended after the state, out of order, since completar sorts. Without it 312-326
    // becomes a single filler; with it only 312-314 does.
    if (comBairro)
        c.push_back(A("bairro do pagador", 315, 326));
    return c;
}

// Close to the other CNAB 400 tables but not interchangeable with them: the currency code takes
// 193, so the IOF starts at 194 and has 12 digits where Bradesco, Itaú and Banco do Brasil have 13
// from 193. The instalment has its own row at 75-76, right after "nosso número" at 63-74.
const Layout& sicoob400()
{
    // Brancos takes a start and a length, unlike N and A: 41 with 6 covers 41-46, and the
    // beneficiary's name follows at 47. Reading the 6 as an end position would break the row.
    static const Layout l = layout400("Sicoob CNAB 400", {
        header400({
            A("serviço", 12, 19).Valores({"COBRANCA"}),
            N("prefixo da cooperativa", 27, 30).Obrigatorio(),
            A("dígito do prefixo", 31, 31),
            N("código do beneficiário", 32, 39).Obrigatorio(),
            A("dígito do código do beneficiário", 40, 40),
            Brancos("convênio líder", 41, 6),
            A("nome do beneficiário", 47, 76).Obrigatorio(),
            A("identificação do banco", 77, 94).Valores({"756BANCOOBCED"}),
            D6("data da gravação", 95).Obrigatorio(),
            N("sequencial da remessa", 101, 107),
        }),
        detalhe400({
            N("tipo de inscrição do beneficiário", 2, 3).Valores({"01", "02"}),
            N("CPF/CNPJ do beneficiário", 4, 17).Obrigatorio(),
            N("prefixo da cooperativa", 18, 21).Obrigatorio(),
            A("dígito do prefixo", 22, 22),
            N("conta corrente", 23, 30).Obrigatorio(),
            A("dígito da conta", 31, 31),
            F("convênio de cobrança", 32, "000000"),
            N("nosso número", 63, 74).Obrigatorio(),
            N("número da parcela", 75, 76).Obrigatorio(),
            N("grupo de valor", 77, 78),
            N("variação da carteira", 86, 88),
            N("conta caução", 89, 89),
            N("contrato garantia", 90, 94),
            N("dígito do contrato", 95, 95),
            N("número do borderô", 96, 101),
            N("tipo de emissão", 106, 106).Valores({"1", "2"}),
            N("carteira/modalidade", 107, 108).Valores({"01", "02", "03"}),
            N("comando", 109, 110).Valores({"01", "02", "04", "05", "06", "07", "08", "09", "10", "11", "12", "31", "34"}),
            A("seu número", 111, 120),
            D6("vencimento", 121).Obrigatorio(),
            N("valor do título", 127, 139).Obrigatorio(),
            F("número do banco", 140, "756"),
            N("prefixo da cooperativa cobradora", 143, 146),
            A("dígito do prefixo cobrador", 147, 147),
            N("espécie do título", 148, 149).Obrigatorio(),
            N("aceite", 150, 150).Valores({"0", "1"}),
            D6("data de emissão", 151),
            N("primeira instrução", 157, 158),
            N("segunda instrução", 159, 160),
            N("taxa de mora mês", 161, 166),
            N("taxa de multa", 167, 172),
            N("tipo de distribuição", 173, 173).Valores({"1", "2"}),
            D6("data do primeiro desconto", 174),
            N("valor do primeiro desconto", 180, 192),
            N("código da moeda", 193, 193).Valores({"9"}),
            N("valor do IOF", 194, 205),
            N("valor do abatimento", 206, 218),
            N("tipo de inscrição do pagador", 219, 220).Valores({"01", "02"}),
            N("CPF/CNPJ do pagador", 221, 234).Obrigatorio(),
            A("nome do pagador", 235, 274).Obrigatorio(),
            A("endereço do pagador", 275, 311).Obrigatorio(),
            A("bairro do pagador", 312, 326),
            N("CEP do pagador", 327, 334).Obrigatorio(),
            A("cidade do pagador", 335, 349).Obrigatorio(),
            A("UF do pagador", 350, 351).Obrigatorio(),
            A("observações", 352, 391),
            N("dias para protesto", 392, 393),
        }),
        trailer400(),
    });
    return l;
}

// Here "convênio" has 6 digits, at 32-37, and "nosso número" has 16, at 63-78. A convention of
// another length does not fit this detail without moving the rows that depend on it.
const Layout& bancoDoBrasil400()
{
    static const Layout l = layout400("Banco do Brasil CNAB 400", {
        header400({
            A("serviço", 12, 19).Valores({"COBRANCA"}),
            N("conta corrente", 32, 39).Obrigatorio(),
            A("dígito da conta", 40, 40).Obrigatorio(),
            F("complemento", 41, "000000"),
            N("código do banco", 77, 79).Obrigatorio(),
            N("sequencial da remessa", 101, 107),
        }),
        detalhe400([] {
            // A braced list cannot take in the rows of another vector, so a lambda called on the
            // spot joins the bank's own rows, which stop at 218, with the payer block, which
            // starts at 219.
            std::vector<Campo> c = {
                N("tipo de inscrição do beneficiário", 2, 3).Valores({"01", "02", "03"}),
                N("CPF/CNPJ do beneficiário", 4, 17).Obrigatorio(),
                N("prefixo da agência", 18, 21).Obrigatorio(),
                N("conta corrente", 23, 30).Obrigatorio(),
                A("dígito da conta", 31, 31).Obrigatorio(),
                N("convênio", 32, 37).Obrigatorio(),
                N("nosso número", 63, 78).Obrigatorio(),
                N("comando", 109, 110),
                A("seu número", 111, 120),
                D6("vencimento", 121).Obrigatorio(),
                N("valor do título", 127, 139).Obrigatorio(),
                N("número do banco", 140, 142).Obrigatorio(),
                N("espécie do título", 148, 149),
                A("aceite", 150, 150).Valores({"A", "N"}),
                D6("data de emissão", 151),
                N("juros de mora por dia", 161, 173),
                D6("data limite do desconto", 174),
                N("valor do desconto", 180, 192),
                N("valor do IOF", 193, 205),
                N("valor do abatimento", 206, 218),
            };
            // The vector returned by sacado400 is a temporary that the range-for keeps alive until
            // the loop ends, so referring to its elements and copying them here is valid.
            for (Campo& s : sacado400(true))
                c.push_back(s);
            return c;
        }()),
        trailer400(),
    });
    return l;
}

// The payer rows are written out because they differ from sacado400: the address is one row at
// 275-314, a message takes 315-326, and 335-394 is shared by the guarantor or second message, with
// no rows for city and state. The check digit of "nosso número" is a separate row at 82,
// alphanumeric rather than numeric.
const Layout& bradesco400()
{
    static const Layout l = layout400("Bradesco CNAB 400", {
        header400({
            A("serviço", 12, 26).Valores({"COBRANCA"}),
            N("código da empresa", 27, 46).Obrigatorio(),
            A("nome da empresa", 47, 76).Obrigatorio(),
            F("número do banco", 77, "237"),
            A("nome do banco", 80, 94).Valores({"BRADESCO"}),
            D6("data da gravação", 95).Obrigatorio(),
            F("identificação do sistema", 109, "MX"),
            N("sequencial da remessa", 111, 117).Obrigatorio(),
        }),
        detalhe400({
            F("zero", 21, "0"),
            N("carteira", 22, 24),
            N("agência", 25, 29).Obrigatorio(),
            N("conta corrente", 30, 36).Obrigatorio(),
            A("número de controle do participante", 38, 62),
            N("banco a debitar", 63, 65),
            N("campo de multa", 66, 66).Valores({"0", "2"}),
            N("percentual de multa", 67, 70),
            N("nosso número", 71, 81).Obrigatorio(),
            A("dígito do nosso número", 82, 82).Obrigatorio(),
            N("desconto por dia", 83, 92),
            N("condição de emissão", 93, 93).Valores({"1", "2"}),
            N("ocorrência", 109, 110).Obrigatorio(),
            A("número do documento", 111, 120),
            D6("vencimento", 121).Obrigatorio(),
            N("valor do título", 127, 139).Obrigatorio(),
            N("banco encarregado", 140, 142),
            N("agência depositária", 143, 147),
            N("espécie do título", 148, 149).Obrigatorio(),
            A("identificação", 150, 150).Valores({"N"}),
            D6("data de emissão", 151),
            N("primeira instrução", 157, 158),
            N("segunda instrução", 159, 160),
            N("valor por dia de atraso", 161, 173),
            D6("data limite do desconto", 174),
            N("valor do desconto", 180, 192),
            N("valor do IOF", 193, 205),
            N("valor do abatimento", 206, 218),
            N("tipo de inscrição do pagador", 219, 220).Valores({"01", "02", "03"}),
            N("CPF/CNPJ do pagador", 221, 234),
            A("nome do pagador", 235, 274).Obrigatorio(),
            A("endereço completo", 275, 314),
            A("primeira mensagem", 315, 326),
            N("CEP do pagador", 327, 334),
            A("sacador/avalista ou segunda mensagem", 335, 394),
        }),
        trailer400(),
    });
    return l;
}

// Mixes two date formats: the recording and instruction dates have 8 digits with the year first,
// the others 6 with the day first. The payer's type is one digit at 219 followed by a fixed "0" at
// 220, where the other banks' tables use a two-digit code such as "01" at 219-220.
const Layout& sicredi400()
{
    static const Layout l = layout400("Sicredi CNAB 400", {
        header400({
            A("serviço", 12, 26).Valores({"COBRANCA"}),
            N("código do beneficiário", 27, 31).Obrigatorio(),
            N("CPF/CNPJ do beneficiário", 32, 45).Obrigatorio(),
            F("número do banco", 77, "748"),
            A("nome do banco", 80, 94).Valores({"SICREDI"}),
            AMD("data da gravação", 95).Obrigatorio(),
            N("número da remessa", 111, 117).Obrigatorio(),
            F("versão do sistema", 391, "2.00"),
        }),
        detalhe400({
            A("tipo de cobrança", 2, 2).Valores({"A"}),
            A("tipo de carteira", 3, 3).Valores({"A"}),
            A("tipo de impressão", 4, 4).Valores({"A", "B"}),
            A("tipo de moeda", 17, 17).Valores({"A"}),
            A("tipo de desconto", 18, 18).Valores({"A", "B"}),
            A("tipo de juros", 19, 19).Valores({"A", "B"}),
            N("nosso número", 48, 56).Obrigatorio(),
            AMD("data da instrução", 63),
            A("postagem do título", 72, 72).Valores({"S", "N"}),
            A("emissão do boleto", 74, 74).Valores({"A", "B"}),
            N("desconto por dia de antecipação", 83, 92),
            N("percentual de multa", 93, 96),
            N("instrução", 109, 110).Obrigatorio(),
            A("seu número", 111, 120),
            D6("vencimento", 121).Obrigatorio(),
            N("valor do título", 127, 139).Obrigatorio(),
            A("espécie do documento", 149, 149).Valores({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"}),
            A("aceite", 150, 150).Valores({"S", "N"}),
            D6("data de emissão", 151),
            N("protesto automático", 157, 158).Valores({"00", "06"}),
            N("dias para protesto", 159, 160),
            N("juros por dia de atraso", 161, 173),
            D6("data limite do desconto", 174),
            N("valor do desconto", 180, 192),
            N("zeros", 193, 205),
            N("valor do abatimento", 206, 218),
            N("tipo de pessoa do pagador", 219, 219).Valores({"1", "2"}),
            F("zero", 220, "0"),
            N("CPF/CNPJ do pagador", 221, 234),
            A("nome do pagador", 235, 274).Obrigatorio(),
            A("endereço do pagador", 275, 314),
            N("código do pagador na cooperativa", 315, 319),
            N("zeros", 320, 325),
            N("CEP do pagador", 327, 334),
            N("código do pagador no beneficiário", 335, 339),
        }),
        trailer400({
            F("remessa", 2, "1"),
            F("número do banco", 3, "748"),
            N("código do beneficiário", 6, 10).Obrigatorio(),
        }),
    });
    return l;
}

// The only table here with two kinds of detail. The "multa" record calls registro directly because
// detalhe400 would mark it "1" instead of "2"; it shares the file's sequence, so a fine takes the
// next number after its title. It has no "nosso número", and the title reference stays with
// "detalhe". Its blanks start at 24 with length 371 and so end at 394, just before the sequence
// number.
const Layout& itau400()
{
    static const Layout l = layout400("Itaú CNAB 400", {
        header400({
            A("serviço", 12, 26).Valores({"COBRANCA"}),
            N("agência", 27, 30).Obrigatorio(),
            F("zeros", 31, "00"),
            N("conta", 33, 37).Obrigatorio(),
            N("DAC", 38, 38),
            A("nome da empresa", 47, 76).Obrigatorio(),
            F("número do banco", 77, "341"),
            A("nome do banco", 80, 94).Valores({"BANCO ITAU SA"}),
            D6("data de geração", 95).Obrigatorio(),
        }),
        detalhe400({
            N("tipo de inscrição da empresa", 2, 3).Valores({"01", "02"}),
            N("CPF/CNPJ da empresa", 4, 17).Obrigatorio(),
            N("agência", 18, 21).Obrigatorio(),
            F("zeros", 22, "00"),
            N("conta", 24, 28).Obrigatorio(),
            N("DAC", 29, 29),
            N("instrução/alegação", 34, 37),
            A("uso da empresa", 38, 62),
            N("nosso número", 63, 70).Obrigatorio(),
            N("quantidade de moeda", 71, 83),
            N("carteira", 84, 86).Obrigatorio(),
            A("código da carteira", 108, 108).Valores({"I", "E", "U"}),
            N("ocorrência", 109, 110).Obrigatorio(),
            A("número do documento", 111, 120),
            D6("vencimento", 121).Obrigatorio(),
            N("valor do título", 127, 139).Obrigatorio(),
            F("código do banco", 140, "341"),
            N("agência cobradora", 143, 147),
            A("espécie", 148, 149).Obrigatorio(),
            A("aceite", 150, 150).Valores({"A", "N"}),
            D6("data de emissão", 151),
            N("juros de 1 dia", 161, 173),
            D6("desconto até", 174),
            N("valor do desconto", 180, 192),
            N("valor do IOF", 193, 205),
            N("abatimento", 206, 218),
            N("tipo de inscrição do pagador", 219, 220).Valores({"01", "02", "03"}),
            N("CPF/CNPJ do pagador", 221, 234),
            A("nome do pagador", 235, 264).Obrigatorio(),
            A("logradouro", 275, 314),
            A("bairro", 315, 326),
            N("CEP", 327, 334),
            A("cidade", 335, 349),
            A("UF", 350, 351),
            A("sacador/avalista", 352, 381),
            D6("data de mora", 386),
            N("prazo", 392, 393),
        }),
        registro("multa", Papel::Detalhe, {{1, QStringLiteral("2")}},
                 {F("tipo de registro", 1, "2"), N("código da multa", 2, 2).Valores({"0", "1", "2"}),
                  D8("data da multa", 3).Obrigatorio(), N("multa", 11, 23).Obrigatorio(), Brancos("brancos", 24, 371),
                  seq400()},
                 400, {sequencia400()}),
        trailer400(),
    });
    return l;
}

// ---------------------------------------------------------------------------
// CNAB 240

const QString kSegmentoP = QStringLiteral("segmento P");

// Opens each CNAB 240 record in these tables, the common frame included. It is required but not
// fixed to a value, because the same builders serve several banks.
Campo banco240() { return N("código do banco", 1, 3).Obrigatorio(); }

// The type is marked at position 8, after the bank and batch. The tax number has 14 digits here,
// 19-32, but 15 in the batch header, 19-33, so the bank rows that follow are shifted by one: the
// agency is at 53-57 here and at 54-58 there. Rows must not be copied from one header to the other
// without that shift.
Registro headerArquivo240(std::vector<Campo> campos)
{
    campos.push_back(banco240());
    // The file header and trailer belong to no batch and carry fixed numbers, "0000" here and
    // "9999" in trailerArquivo240; the records in between carry their batch's own number.
    campos.push_back(F("lote", 4, "0000"));
    campos.push_back(F("tipo de registro", 8, "0"));
    campos.push_back(N("tipo de inscrição", 18, 18).Valores({"1", "2", "3"}));
    campos.push_back(N("CPF/CNPJ", 19, 32).Obrigatorio());
    campos.push_back(F("código remessa", 143, "1"));
    campos.push_back(D8("data de geração", 144).Obrigatorio());
    campos.push_back(N("hora de geração", 152, 157));
    campos.push_back(N("número sequencial do arquivo", 158, 163));
    campos.push_back(N("versão do layout", 164, 166).Obrigatorio());
    return registro("header de arquivo", Papel::HeaderArquivo, {{8, QStringLiteral("0")}}, std::move(campos), 240);
}

// Bank rows must avoid what is added here: 1-11, 14-16, 18-33 and 184-199. The credit date that
// Sicoob and Caixa add at 200 comes right after the recording date, which fills 192-199.
Registro headerLote240(std::vector<Campo> campos)
{
    campos.push_back(banco240());
    campos.push_back(N("lote", 4, 7).Obrigatorio());
    campos.push_back(F("tipo de registro", 8, "1"));
    campos.push_back(F("tipo de operação", 9, "R"));
    campos.push_back(N("tipo de serviço", 10, 11));
    campos.push_back(N("versão do layout do lote", 14, 16).Obrigatorio());
    campos.push_back(N("tipo de inscrição", 18, 18).Valores({"1", "2", "3"}));
    campos.push_back(N("CPF/CNPJ", 19, 33).Obrigatorio());
    campos.push_back(N("número da remessa", 184, 191));
    campos.push_back(D8("data de gravação", 192).Obrigatorio());
    return registro("header de lote", Papel::HeaderLote, {{8, QStringLiteral("1")}}, std::move(campos), 240);
}

// Counts within the batch, unlike sequencia400, which runs through the whole file; only the detail
// segments carry it.
Totalizacao sequenciaLote() { return {kSequencia, Conta::Sequencia, Escopo::Lote, {}, {}}; }

// Needs two marks, since the segments share type "3" at 8 and differ only by the letter at 14.
// Bank rows start at 18, after the movement code at 16-17. For segment P the name passed must
// equal kSegmentoP, because the title reference and Sicoob's totals look the record up by it.
Registro segmento240(const char* nome, const char* letra, std::vector<Campo> campos)
{
    campos.push_back(banco240());
    campos.push_back(N("lote", 4, 7).Obrigatorio());
    campos.push_back(F("tipo de registro", 8, "3"));
    campos.push_back(N("número sequencial", 9, 13).Obrigatorio());
    campos.push_back(F("segmento", 14, letra));
    campos.push_back(N("código de movimento", 16, 17).Obrigatorio());
    return registro(nome, Papel::Detalhe, {{8, QStringLiteral("3")}, {14, QString::fromLatin1(letra)}},
                    std::move(campos), 240, {sequenciaLote()});
}

// The fields of segment P that every bank writes as FEBRABAN defines them.
std::vector<Campo> segmentoP240(std::vector<Campo> campos)
{
    // Appended after the bank's rows, which must leave 78-100, 107-195, 221-223 and 228-229 free.
    // The write-off code and term, at 224 and 225-227, fall between these and stay with the bank,
    // since not all tables define them alike.
    for (const Campo& c : {
             D8("vencimento", 78).Obrigatorio(),
             N("valor do título", 86, 100).Obrigatorio(),
             N("espécie do título", 107, 108).Obrigatorio(),
             A("aceite", 109, 109).Valores({"A", "N"}),
             D8("data de emissão", 110),
             N("código de juros", 118, 118).Valores({"0", "1", "2", "3"}),
             D8("data de juros", 119),
             N("juros de mora", 127, 141),
             N("código de desconto", 142, 142).Valores({"0", "1", "2", "3"}),
             D8("data do desconto", 143),
             N("valor do desconto", 151, 165),
             N("valor do IOF", 166, 180),
             N("valor do abatimento", 181, 195),
             N("código para protesto", 221, 221).Valores({"1", "2", "3", "9"}),
             N("prazo para protesto", 222, 223),
             N("código da moeda", 228, 229).Valores({"09"}),
         })
        campos.push_back(c);
    return campos;
}

// Returns rows rather than a record, so the caller wraps them with segmento240. The payer's name
// is required while the tax number is not.
std::vector<Campo> segmentoQ240()
{
    return {
        N("tipo de inscrição do pagador", 18, 18).Valores({"1", "2", "9"}),
        N("CPF/CNPJ do pagador", 19, 33),
        A("nome do pagador", 34, 73).Obrigatorio(),
        A("endereço do pagador", 74, 113),
        A("bairro do pagador", 114, 128),
        N("CEP do pagador", 129, 136),
        A("cidade do pagador", 137, 151),
        A("UF do pagador", 152, 153),
        N("tipo de inscrição do sacador", 154, 154),
        N("CPF/CNPJ do sacador", 155, 169),
    };
}

// Discounts 2 and 3 and the fine, as FEBRABAN defines them.
Registro segmentoR240()
{
    // Continues segment P, which holds the first discount at 142-165. Three groups of code, date
    // and amount follow each other, each 1 + 8 + 15 = 24 positions wide: 18-41, 42-65 and 66-89.
    return segmento240("segmento R", "R", {
        N("código do segundo desconto", 18, 18),
        D8("data do segundo desconto", 19),
        N("valor do segundo desconto", 27, 41),
        N("código do terceiro desconto", 42, 42),
        D8("data do terceiro desconto", 43),
        N("valor do terceiro desconto", 51, 65),
        N("código da multa", 66, 66).Valores({"0", "1", "2"}),
        D8("data da multa", 67),
        N("valor ou percentual da multa", 75, 89),
    });
}

// For each total a bank passes in totais, the row that holds it has to be in campos under the same
// name. The record count at 18-23 is added here for all of them.
Registro trailerLote240(std::vector<Campo> campos, std::vector<Totalizacao> totais)
{
    campos.push_back(banco240());
    campos.push_back(N("lote", 4, 7).Obrigatorio());
    campos.push_back(F("tipo de registro", 8, "5"));
    campos.push_back(N("quantidade de registros do lote", 18, 23).Obrigatorio());
    // The last two members, left empty here, limit a total to certain records and name the field
    // to add up; a plain count of records needs neither.
    totais.push_back({QStringLiteral("quantidade de registros do lote"), Conta::Registros, Escopo::Lote, {}, {}});
    return registro("trailer de lote", Papel::TrailerLote, {{8, QStringLiteral("5")}}, std::move(campos), 240,
                    std::move(totais));
}

// Both totals have file scope: batches at 18-23 and records at 24-29.
Registro trailerArquivo240()
{
    return registro("trailer de arquivo", Papel::TrailerArquivo, {{8, QStringLiteral("9")}},
                    {banco240(), F("lote", 4, "9999"), F("tipo de registro", 8, "9"),
                     N("quantidade de lotes", 18, 23).Obrigatorio(), N("quantidade de registros", 24, 29).Obrigatorio()},
                    240,
                    {{QStringLiteral("quantidade de lotes"), Conta::Lotes, Escopo::Arquivo, {}, {}},
                     {QStringLiteral("quantidade de registros"), Conta::Registros, Escopo::Arquivo, {}, {}}});
}

// As in layout400, but the title is identified in segment P, so a table that keeps comTitulo must
// have that segment with a "nosso número" row.
Layout layout240(const char* nome, std::vector<Registro> registros, bool comTitulo = true)
{
    Layout l;
    l.nome = QString::fromUtf8(nome);
    l.tamanhoLinha = 240;
    l.registros = std::move(registros);
    if (comTitulo)
        l.titulo = {{kSegmentoP, kNossoNumero}};
    return l;
}

// The frame every CNAB 240 remittance shares; segments of any letter.
const Layout& comum240()
{
    // Uses smaller headers than headerArquivo240 and headerLote240, which also require a tax
    // number, dates and versions; here only the bank and batch are described. The trailers are the
    // same as the banks', so the counts are still part of the frame.
    static const Layout l = [] {
        // Marked by type alone, so the segment letter becomes a required field instead of a second
        // mark.
        Registro detalhe = registro("segmento", Papel::Detalhe, {{8, QStringLiteral("3")}},
                                    {banco240(), N("lote", 4, 7).Obrigatorio(), N("número sequencial", 9, 13).Obrigatorio(),
                                     A("segmento", 14, 14).Obrigatorio()},
                                    240, {sequenciaLote()});
        Registro headerArquivo = registro("header de arquivo", Papel::HeaderArquivo, {{8, QStringLiteral("0")}},
                                          {banco240(), F("lote", 4, "0000")}, 240);
        Registro headerLote = registro("header de lote", Papel::HeaderLote, {{8, QStringLiteral("1")}},
                                       {banco240(), N("lote", 4, 7).Obrigatorio()}, 240);
        return layout240("CNAB 240", {headerArquivo, headerLote, detalhe, trailerLote240({}, {}), trailerArquivo240()},
                         false);
    }();
    return l;
}

// The only CNAB 240 table here whose batch trailer adds totals of its own, both limited to segment
// P so that segment Q lines do not count. With two titles whose value fields read 10000 and 5050,
// the quantity at 24-29 is 2 and the sum at 30-46 is 15050.
const Layout& sicoob240()
{
    static const Layout l = layout240("Sicoob CNAB 240", {
        headerArquivo240({N("agência", 53, 57).Obrigatorio(), N("dígito da agência", 58, 58),
                          N("conta corrente", 59, 70).Obrigatorio(), N("dígito da conta", 71, 71),
                          A("nome da empresa", 73, 102).Obrigatorio()}),
        headerLote240({N("agência", 54, 58).Obrigatorio(), N("conta corrente", 60, 71).Obrigatorio(),
                       D8("data do crédito", 200)}),
        segmento240("segmento P", "P", segmentoP240({
            N("agência", 18, 22).Obrigatorio(),
            N("dígito da agência", 23, 23),
            N("conta corrente", 24, 35).Obrigatorio(),
            N("dígito da conta", 36, 36),
            N("nosso número", 38, 47).Obrigatorio(),
            N("número da parcela", 48, 49),
            N("modalidade", 50, 51),
            N("código de baixa", 224, 224),
        })),
        segmento240("segmento Q", "Q", segmentoQ240()),
        trailerLote240({N("quantidade de títulos em cobrança simples", 24, 29),
                        N("valor total dos títulos em cobrança simples", 30, 46)},
                       {{QStringLiteral("quantidade de títulos em cobrança simples"), Conta::RegistrosDoTipo,
                         Escopo::Lote, {kSegmentoP}, {}},
                        {QStringLiteral("valor total dos títulos em cobrança simples"), Conta::SomaCampo, Escopo::Lote,
                         {kSegmentoP}, QStringLiteral("valor do título")}}),
        trailerArquivo240(),
    });
    return l;
}

// "nosso número" has 11 digits at 47-57, with the portfolio next to it at 58; completar leaves
// 24-46 as free text.
const Layout& caixa240()
{
    static const Layout l = layout240("Caixa CNAB 240", {
        headerArquivo240({N("agência", 53, 57).Obrigatorio(), A("nome da empresa", 73, 102).Obrigatorio()}),
        headerLote240({N("agência", 54, 58).Obrigatorio(), N("dígito da agência", 59, 59),
                       A("nome da empresa", 74, 103).Obrigatorio(), D8("data do crédito", 200)}),
        segmento240("segmento P", "P", segmentoP240({
            N("agência", 18, 22).Obrigatorio(),
            N("dígito da agência", 23, 23),
            N("nosso número", 47, 57).Obrigatorio(),
            N("carteira", 58, 58),
            A("número do documento", 63, 73).Obrigatorio(),
            N("código de baixa", 224, 224).Valores({"1", "2"}),
            N("prazo para baixa", 225, 227),
        })),
        segmento240("segmento Q", "Q", segmentoQ240()),
        segmentoR240(),
        trailerLote240({}, {}),
        trailerArquivo240(),
    });
    return l;
}

// "nosso número" is alphanumeric, 20 positions at 38-57, and is the one title field in these
// tables not marked as required. The "convênio" moves from 33-41 in the file header to 34-42 in
// the batch header.
const Layout& bancoDoBrasil240()
{
    static const Layout l = layout240("Banco do Brasil CNAB 240", {
        headerArquivo240({N("convênio", 33, 41).Obrigatorio(),
                          N("agência", 53, 57).Obrigatorio(), N("conta corrente", 59, 70).Obrigatorio(),
                          A("nome da empresa", 73, 102).Obrigatorio()}),
        headerLote240({N("convênio", 34, 42).Obrigatorio(),
                       N("agência", 54, 58).Obrigatorio(), N("conta corrente", 60, 71).Obrigatorio(),
                       A("nome da empresa", 74, 103).Obrigatorio()}),
        segmento240("segmento P", "P", segmentoP240({
            N("agência", 18, 22).Obrigatorio(),
            N("conta corrente", 24, 35).Obrigatorio(),
            A("nosso número", 38, 57),
        })),
        segmento240("segmento Q", "Q", segmentoQ240()),
        segmentoR240(),
        trailerLote240({}, {}),
        trailerArquivo240(),
    });
    return l;
}

// Runs while this source's statics are initialised and so builds the bank tables at that moment.
// It has to stay below the constants they use.
const bool registrados = [] {
    // The key is bank code, format and direction, so a bank with both formats takes two entries.
    // The registry gets a pointer, which stays valid because the table is a function's static.
    RegistrarLayout(QStringLiteral("756"), laCNAB400, Sentido::Remessa, &sicoob400());
    RegistrarLayout(QStringLiteral("756"), laCNAB240, Sentido::Remessa, &sicoob240());
    RegistrarLayout(QStringLiteral("001"), laCNAB400, Sentido::Remessa, &bancoDoBrasil400());
    RegistrarLayout(QStringLiteral("237"), laCNAB400, Sentido::Remessa, &bradesco400());
    RegistrarLayout(QStringLiteral("748"), laCNAB400, Sentido::Remessa, &sicredi400());
    RegistrarLayout(QStringLiteral("104"), laCNAB240, Sentido::Remessa, &caixa240());
    RegistrarLayout(QStringLiteral("341"), laCNAB400, Sentido::Remessa, &itau400());
    RegistrarLayout(QStringLiteral("001"), laCNAB240, Sentido::Remessa, &bancoDoBrasil240());
    return true;
}();

} // namespace tabelas_remessa

using layout_cnab::Layout;

// Returns a table the caller must not delete, or null when the format has none. Meant for calls
// made after start-up: until registrados has run, the bank tables above are not in the registry.
const Layout* TabelaRemessa(const QString& codigoBanco, TLayoutArquivo layout)
{
    (void)tabelas_remessa::registrados;
    // The bank's own table wins, as it checks far more than the frame; a code without one for this
    // format goes on to the switch.
    if (const Layout* proprio = layout_cnab::ObterLayout(codigoBanco, layout, layout_cnab::Sentido::Remessa))
        return proprio;
    switch (layout) {
    case laCNAB240:
        return &tabelas_remessa::comum240();
    case laCNAB400:
        return &tabelas_remessa::comum400();
    // No common frame exists for this format, so it leaves the switch and yields null.
    case laOutro:
        break;
    }
    return nullptr;
}

// Returns nothing, so the outcome of the check can reach the caller only through ExigirTabela.
void ValidarRemessa(const QString& codigoBanco, TLayoutArquivo layout, const QStringList& registros)
{
    const Layout* tabela = TabelaRemessa(codigoBanco, layout);
    // Without a table there are no positions to compare, and the records pass unchecked; this
    // happens for laOutro when the bank has no table registered for it.
    if (!tabela)
        return;
    layout_cnab::ExigirTabela(*tabela, layout_cnab::Sentido::Remessa, registros);
}
