// The layout check itself: a small table written here, the faults it must
// refuse and the message each one gives; and the soundness of every bank
// table the engine carries.
#include "collection_engine/layout_cnab.h"
#include "collection_engine/layouts_remessa.h"

#include "fixtura_cobranca.h"

namespace layout_teste {

using namespace layout_cnab;
using fixtura::Montar;

// A 40-character file: header "0", details "1" with a code, a title number,
// a due date and an amount, trailer "9" with the number of details and their
// sum; a sequence number closes every record.
const Layout& tabela()
{
    // Built once, on the first call, and shared by reference afterwards. The fields of each record
    // fill columns 1 to 40 without gap or overlap, so widening one means moving its neighbours and
    // the literal lines of arquivoBom with them.
    static const Layout l = [] {
        Layout t;
        t.nome = "teste";
        t.tamanhoLinha = 40;
        // The same rule closes all three records. It names no record type and no summed field
        // because it numbers every line of the file.
        const auto seq = Totalizacao{"sequencial", Conta::Sequencia, Escopo::Arquivo, {}, {}};
        t.registros = {
            {"header", Papel::HeaderArquivo, {{1, "0"}},
             {Fixo("tipo", 1, "0"), Alfanumerico("empresa", 2, 20).Obrigatorio(), Data("gravação", 22, FormatoData::AAAAMMDD),
              Brancos("brancos", 30, 5), Numerico("sequencial", 35, 6)},
             {seq}},
            {"detalhe", Papel::Detalhe, {{1, "1"}},
             {Fixo("tipo", 1, "1"), Numerico("comando", 2, 2).Valores({"01", "02"}), Numerico("nosso número", 4, 8).Obrigatorio(),
              Data("vencimento", 12, FormatoData::DDMMAA).Obrigatorio(), Numerico("valor", 18, 10),
              Alfanumerico("livre", 28, 7), Numerico("sequencial", 35, 6)},
             {seq}},
            {"trailer", Papel::TrailerArquivo, {{1, "9"}},
             {Fixo("tipo", 1, "9"), Numerico("quantidade", 2, 6), Numerico("total", 8, 12), Alfanumerico("livre", 20, 15),
              Numerico("sequencial", 35, 6)},
             {seq,
              {"quantidade", Conta::RegistrosDoTipo, Escopo::Arquivo, {"detalhe"}, {}},
              {"total", Conta::SomaCampo, Escopo::Arquivo, {"detalhe"}, "valor"}}},
        };
        // Tells the check which field identifies a title; a fault in a detail can then open its
        // message with "título (nosso número 00000123)".
        t.titulo = {{"detalhe", "nosso número"}};
        return t;
    }();
    return l;
}

// A file that satisfies the table: two details, so the trailer counts 000002, and amounts 10000 +
// 2550 = 12550. It is built anew on every call, which lets a test damage its copy freely.
QStringList arquivoBom()
{
    return {
        Montar(40, {{1, "0EMPRESA TESTE"}, {22, "20250302"}, {35, "000001"}}),
        Montar(40, {{1, "10100000123310325"}, {18, "0000010000"}, {35, "000002"}}),
        Montar(40, {{1, "10200000045010425"}, {18, "0000002550"}, {35, "000003"}}),
        Montar(40, {{1, "9000002000000012550"}, {35, "000004"}}),
    };
}

// The fault cases below rest on this: were the table or the undamaged file at fault, the first
// fault found might not be the one a case introduced.
TEST(LayoutCnab, TabelaDoTesteEArquivoBomPassam)
{
    EXPECT_EQ(VerificarTabela(tabela()), QStringList());
    EXPECT_TRUE(ValidarArquivo(tabela(), arquivoBom()).empty());
}

// One way of spoiling the good file and the first fault it must produce. Line numbers count from
// 1, and the field name is empty when the fault belongs to the whole line.
struct Caso {
    const char* nome;
    std::function<void(QStringList&)> estragar;
    Problema problema;
    int linha;
    const char* campo;
    const char* mensagem; // part of the message
};

// The character at a 1-based position of a line.
void trocar(QStringList& a, int linha, int posicao, const QString& texto)
{
    // Overwrites as many characters as the text has, so the line keeps its length and the other
    // columns stay put. An accented letter still counts as one, since QString measures characters
    // and not UTF-8 bytes.
    a[linha - 1].replace(posicao - 1, texto.size(), texto);
}

TEST(LayoutCnab, TabelaDeFalhas)
{
    // In the misaligned case a space enters at column 4 and the old column 12 is dropped, so the
    // line keeps 40 characters. The number field then reads " 0000012", while its last digit, 3,
    // lands where the due date's first 3 stood and the date still reads 310325. Moving the trailer
    // up also puts the sequence numbers out of order, yet the structure fault must come first.
    const Caso casos[] = {
        {"letra em campo numérico", [](QStringList& a) { trocar(a, 2, 25, "A"); }, Problema::NaoNumerico, 2, "valor",
         "título (nosso número 00000123), linha 2, registro \"detalhe\", campo \"valor\" (posições 18 a 27): encontrado \"0000010A00\""},
        {"campo desalinhado: o número uma posição à direita",
         [](QStringList& a) { a[1] = a[1].left(3) + " " + a[1].mid(3, 8) + a[1].mid(12); }, Problema::NaoNumerico, 2,
         "nosso número", "campo \"nosso número\" (posições 4 a 11): encontrado \" 0000012\""},
        {"brancos em campo numérico", [](QStringList& a) { trocar(a, 3, 18, "      2550"); }, Problema::NaoNumerico, 3,
         "valor", "encontrado \"      2550\""},
        {"contagem do trailer a menos", [](QStringList& a) { trocar(a, 4, 2, "000001"); }, Problema::Totalizacao, 4,
         "quantidade", "encontrado \"000001\"; esperado 2 (registros do arquivo do tipo detalhe)"},
        {"soma do trailer errada", [](QStringList& a) { trocar(a, 4, 8, "000000012551"); }, Problema::Totalizacao, 4,
         "total", "esperado 12550 (soma de \"valor\" do arquivo)"},
        {"sequência fora de ordem", [](QStringList& a) { trocar(a, 3, 35, "000002"); }, Problema::Totalizacao, 3,
         "sequencial", "esperado 3 (número sequencial do registro do arquivo)"},
        {"obrigatório em branco", [](QStringList& a) { trocar(a, 1, 2, QString(20, u' ')); }, Problema::CampoObrigatorio,
         1, "empresa", "campo obrigatório sem valor"},
        {"obrigatório numérico em zeros", [](QStringList& a) { trocar(a, 2, 4, "00000000"); },
         Problema::CampoObrigatorio, 2, "nosso número", "campo obrigatório sem valor"},
        {"data impossível", [](QStringList& a) { trocar(a, 2, 12, "310225"); }, Problema::DataInvalida, 2, "vencimento",
         "data válida em ddmmaa"},
        {"data aaaammdd impossível", [](QStringList& a) { trocar(a, 1, 22, "20251302"); }, Problema::DataInvalida, 1,
         "gravação", "data válida em aaaammdd"},
        {"valor fora dos permitidos", [](QStringList& a) { trocar(a, 3, 2, "03"); }, Problema::ValorNaoPermitido, 3,
         "comando", "valores aceitos: 01, 02"},
        {"texto onde o layout pede brancos", [](QStringList& a) { trocar(a, 1, 30, "X"); }, Problema::ValorNaoPermitido,
         1, "brancos", "o campo deve ficar em branco"},
        {"caractere acentuado", [](QStringList& a) { trocar(a, 1, 2, "É"); }, Problema::CaractereInvalido, 1, "empresa",
         "caractere inválido"},
        {"linha curta", [](QStringList& a) { a[1].chop(1); }, Problema::TamanhoLinha, 2, "",
         "a linha tem 39 caracteres e o layout, 40"},
        {"registro desconhecido", [](QStringList& a) { trocar(a, 2, 1, "7"); }, Problema::RegistroDesconhecido, 2, "",
         "linha de nenhum tipo de registro do layout"},
        {"trailer fora do fim", [](QStringList& a) { a.move(3, 2); }, Problema::Estrutura, 3, "",
         "trailer de arquivo fora da última linha"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList arquivo = arquivoBom();
        c.estragar(arquivo);
        const std::vector<Falha> falhas = ValidarArquivo(tabela(), arquivo);
        // Has to stop the test here, because front() on an empty vector is undefined.
        ASSERT_FALSE(falhas.empty());
        // Only the first fault is compared, since one damaged column can upset others: a letter in
        // an amount, for instance, also touches the trailer's sum.
        const Falha& f = falhas.front();
        EXPECT_EQ(f.problema, c.problema);
        EXPECT_EQ(f.linha, c.linha);
        EXPECT_EQ(f.campo, QString::fromUtf8(c.campo));
        EXPECT_TRUE(f.Mensagem().contains(QString::fromUtf8(c.mensagem))) << f.Mensagem().toStdString();
    }
}

TEST(LayoutCnab, CampoSozinhoEBrancosAceitos)
{
    // The field is const, so AceitaBrancos and Obrigatorio yield altered copies and each line
    // below starts again from the plain field. Blanks are refused in a number unless accepted
    // explicitly, and being mandatory outweighs that acceptance.
    const Campo valor = Numerico("valor", 1, 5);
    EXPECT_FALSE(ValidarCampo(valor, u"00150"));
    EXPECT_EQ(ValidarCampo(valor, u"     ")->problema, Problema::NaoNumerico);
    EXPECT_FALSE(ValidarCampo(valor.AceitaBrancos(), u"     "));
    EXPECT_EQ(ValidarCampo(valor.AceitaBrancos().Obrigatorio(), u"     ")->problema, Problema::CampoObrigatorio);
    const Campo data = Data("data", 1, FormatoData::DDMMAAAA);
    // All zeros means no date and passes in a field that is not mandatory. The next two differ
    // only in the year: 2024 has a 29 February, 2025 has not.
    EXPECT_FALSE(ValidarCampo(data, u"00000000"));
    EXPECT_FALSE(ValidarCampo(data, u"29022024"));
    EXPECT_EQ(ValidarCampo(data, u"29022025")->problema, Problema::DataInvalida);
}

// A CNAB 240 batch: the trailer's record count runs over the batch only and
// the sequence numbers restart after each batch header.
TEST(LayoutCnab, LoteCnab240)
{
    const Layout* t = TabelaRemessa("341", laCNAB240);
    ASSERT_NE(t, nullptr);
    // Columns 4 to 7 hold the batch and column 8 the record type. The batch trailer counts 4
    // records, its header, two details and itself; the file trailer counts 1 batch and all 6
    // lines.
    QStringList a = {
        Montar(240, {{1, "34100000"}}),
        Montar(240, {{1, "34100011"}}),
        Montar(240, {{1, "3410001300001P"}}),
        Montar(240, {{1, "3410001300002Q"}}),
        Montar(240, {{1, "34100015"}, {18, "000004"}}),
        Montar(240, {{1, "34199999"}, {18, "000001000006"}}),
    };
    EXPECT_TRUE(ValidarArquivo(*t, a).empty());
    // Index 17 is column 18. The wrong value is 6, the count of the whole file, so a check that
    // ignored the batch limits would accept it.
    a[4].replace(17, 6, "000006");
    const std::vector<Falha> f = ValidarArquivo(*t, a);
    // Exactly one fault: the altered batch count must not disturb the totals of the file trailer.
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].campo, "quantidade de registros do lote");
    EXPECT_TRUE(f[0].detalhe.contains("esperado 4")) << f[0].detalhe.toStdString();
}

TEST(LayoutCnab, TabelasDosBancosSaoCoerentes)
{
    // Having a table does not mean the bank's unit writes that layout: 748 has one for CNAB 240,
    // although its remittance refuses it.
    for (const char* banco : {"001", "104", "237", "341", "748", "756"}) {
        for (TLayoutArquivo layout : {laCNAB240, laCNAB400}) {
            const Layout* t = TabelaRemessa(banco, layout);
            // Must precede the trace, which reads the table's name through the pointer.
            ASSERT_NE(t, nullptr);
            SCOPED_TRACE(t->nome.toStdString());
            EXPECT_EQ(VerificarTabela(*t), QStringList());
        }
    }
    // A layout without a table gives a null pointer, not an exception, so callers have to test the
    // result.
    EXPECT_EQ(TabelaRemessa("756", laOutro), nullptr);
}

} // namespace layout_teste
