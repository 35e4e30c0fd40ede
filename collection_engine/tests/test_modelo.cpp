/*
 * Checks the shared model of banks, addresses, titles and collections, and how calls on them reach
 * the class registered for a bank code. A title carries its bank in its Cedente, and a collection
 * learns the bank from the titles added to it. Two codes drive the dispatch tests: 999 has no
 * class at all, while 998 has one that supplies just a name, and the messages raised differ
 * between them. Most refusals arrive as EvqCobranca, whose text mensagemDe captures for
 * comparison, but FormatarBoleto answers false instead.
 */
#include "collection_engine/vqBancoClasse.h"

#include "verificacao.h"

#include <gtest/gtest.h>

namespace {

// A bank that publishes only its name, as a new bank unit would before its
// other methods are written. Registered here, unknown to the engine.
class TvqBanco998 : public TvqBancoClasse {
public:
    QString GetNomeBanco() override { return QStringLiteral("BANCO DE TESTE"); }
};
// The macro receives nothing but the class, and no code is set in its body, so the digits in the
// class name are what tie it to 998.
VQ_REGISTRAR_BANCO(TvqBanco998)

template <typename F>
QString mensagemDe(F&& f)
{
    // Only EvqCobranca is caught; another exception escapes and fails the test. When nothing is
    // raised, the placeholder text makes the comparison fail readably.
    try {
        f();
    } catch (const EvqCobranca& e) {
        return e.Mensagem();
    }
    return QStringLiteral("<nada levantado>");
}

TvqTitulo tituloDoBanco(const QString& codigo)
{
    TvqTitulo t;
    t.Cedente.ContaBancaria.Banco.SetCodigo(codigo);
    return t;
}

TEST(TvqBanco, CodigoFormatadoATresCaracteres)
{
    // Blanks are trimmed, letters raised to capitals, short codes zero-filled and long ones
    // reduced to their last three characters. A code of zeros alone counts as no code.
    const std::pair<const char*, const char*> casos[] = {
        {"1", "001"}, {"", ""}, {"0", ""}, {"000", ""}, {"12341", "341"}, {"p01", "P01"}, {" 85 ", "085"},
    };
    for (const auto& [entrada, esperado] : casos) {
        TvqBanco b;
        // A code is set beforehand so that the empty results prove the old one was cleared, not
        // that the input was ignored.
        b.SetCodigo("237");
        b.SetCodigo(entrada);
        EXPECT_EQ(b.Codigo(), esperado) << entrada;
    }
}

TEST(TvqBanco, Digito)
{
    // The digits agree with modulus 11 under weights 4, 3 and 2: 341 gives 12 + 12 + 2 = 26,
    // remainder 4, and 11 - 4 = 7. Results of 10 or 11, as for 104 and 756, become 0.
    const std::pair<const char*, const char*> casos[] = {
        {"001", "9"}, {"341", "7"}, {"237", "2"}, {"104", "0"}, {"085", "0"},
        {"748", "0"}, {"756", "0"}, {"P01", "9"}, {"", ""},
    };
    for (const auto& [codigo, digito] : casos) {
        TvqBanco b;
        b.SetCodigo(codigo);
        EXPECT_EQ(b.Digito(), digito) << codigo;
    }
}

TEST(TvqBanco, NomePelaClasseDoBanco)
{
    TvqBanco b;
    b.SetCodigo("341");
    // The two trailing blanks belong to the name, which fills 15 characters.
    EXPECT_EQ(b.Nome(), "Banco Itau SA  ");
    b.SetCodigo("998");
    EXPECT_EQ(b.Nome(), "BANCO DE TESTE");
    b.SetCodigo("999");
    EXPECT_EQ(mensagemDe([&] { b.Nome(); }), "O banco 999 não está disponível");
}

TEST(TvqEndereco, EstadoECepCortados)
{
    TvqEndereco e;
    e.SetEstado("SPX");
    e.SetCEP("123456789");
    EXPECT_EQ(e.Estado(), "SP");
    EXPECT_EQ(e.CEP(), "12345678");
}

TEST(TvqTitulo, ValoresIniciais)
{
    const TvqTitulo t;
    EXPECT_EQ(t.TipoOcorrencia, toRemessaRegistrar);
    EXPECT_EQ(t.EspecieDocumento, edRecibo);
    EXPECT_EQ(t.AceiteDocumento, adNao);
    EXPECT_EQ(t.EmissaoBoleto, ebClienteEmite);
    EXPECT_EQ(t.LocalPagamento, "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    EXPECT_TRUE(t.Instrucoes.isEmpty());
    EXPECT_FALSE(t.DataVencimento.isValid());

    const TvqCobranca c;
    EXPECT_EQ(c.LayoutArquivo, laCNAB400);
    // A new collection starts as a return; GerarRemessa is what turns it into a remittance.
    EXPECT_EQ(c.TipoMovimento, tmRetorno);
    EXPECT_EQ(c.Titulos.Count(), 0);
}

TEST(TvqTituloList, AdicionarGuardaCopiasIndependentes)
{
    TvqTitulo t = tituloDoBanco("341");
    t.NossoNumero = "1";
    t.Convenio = "123456";
    t.MotivoRejeicaoComando = "03";
    t.DescricaoMotivoRejeicaoComando = "CEP";
    t.Sacado.Nome = "CLIENTE A";
    t.Sacado.Endereco.SetCEP("01001000");
    t.Instrucoes = QStringList{"linha 1"};

    TvqTituloList lista;
    lista.Adicionar(t);
    lista.Adicionar(t);
    t.NossoNumero = "2";
    t.Sacado.Nome = "OUTRO";
    t.Sacado.Endereco.SetCEP("99999999");
    t.Cedente.ContaBancaria.Banco.SetCodigo("237");
    t.Instrucoes.append("linha 2");
    // ObterTitulo gives access to the stored title itself, so this changes the list's first entry
    // and must leave the second alone.
    lista.ObterTitulo(0).NossoNumero = "3";

    ASSERT_EQ(lista.Count(), 2);
    const TvqTitulo& copia = lista.ObterTitulo(1);
    EXPECT_EQ(copia.NossoNumero, "1");
    EXPECT_EQ(lista.ObterTitulo(0).NossoNumero, "3");
    EXPECT_EQ(copia.Convenio, "123456");
    EXPECT_EQ(copia.MotivoRejeicaoComando, "03");
    EXPECT_EQ(copia.DescricaoMotivoRejeicaoComando, "CEP");
    EXPECT_EQ(copia.Sacado.Nome, "CLIENTE A");
    EXPECT_EQ(copia.Sacado.Endereco.CEP(), "01001000");
    EXPECT_EQ(copia.Cedente.ContaBancaria.Banco.Codigo(), "341");
    EXPECT_EQ(copia.Instrucoes, QStringList{"linha 1"});

    // Copying the list copies its titles too, nested Sacado included.
    TvqTituloList outra = lista;
    outra.ObterTitulo(1).Sacado.Nome = "MUDADO";
    EXPECT_EQ(lista.ObterTitulo(1).Sacado.Nome, "CLIENTE A");

    // Valid indexes run from 0 to Count() - 1; both sides of that range raise.
    EXPECT_THROW(lista.ObterTitulo(2), EvqCobranca);
    EXPECT_THROW(lista.ObterTitulo(-1), EvqCobranca);
    lista.Clear();
    EXPECT_EQ(lista.Count(), 0);
}

TEST(Despacho, MensagensDeBancoSemClasse)
{
    TvqTitulo t = tituloDoBanco("999");
    t.DataVencimento = QDate(2025, 3, 1);
    EXPECT_EQ(mensagemDe([&] { t.DigitoNossoNumero(); }), "Os boletos para o banco 999 não estão disponíveis");
    EXPECT_EQ(mensagemDe([&] { t.CodigoBarrasTitulo(); }), "Os boletos para o banco 999 não estão disponíveis");

    TvqCobranca c;
    c.Titulos.Adicionar(t);
    EXPECT_EQ(mensagemDe([&] { c.GerarRemessa(); }),
              "Processamento de arquivos remessa / retorno para o banco 999 não está disponível");

    // The boleto boxes keep the texts prepared for them.
    QString ag = "0001/123", nn = "42", cart = "09", esp;
    // No exception here: the result is false and the four strings stay as the caller filled them.
    EXPECT_FALSE(t.FormatarBoleto(ag, nn, cart, esp));
    EXPECT_EQ(ag, "0001/123");
    EXPECT_EQ(nn, "42");
    EXPECT_EQ(cart, "09");
    EXPECT_EQ(esp, "");
}

TEST(Despacho, MensagensDeMetodoAusente)
{
    TvqTitulo t = tituloDoBanco("998");
    t.DataVencimento = QDate(2025, 3, 1);
    EXPECT_EQ(mensagemDe([&] { t.DigitoNossoNumero(); }),
              "O cálculo do dígito do nosso número para o banco 998 não está disponível");
    EXPECT_EQ(mensagemDe([&] { t.CodigoBarrasTitulo(); }),
              "A geração de código de barras para títulos do banco 998 não está disponível");

    TvqCobranca c;
    c.Titulos.Adicionar(t);
    EXPECT_EQ(mensagemDe([&] { c.GerarRemessa(); }), "A geração de arquivo remessa para o banco 998 não está disponível");
    // The movement type is already set when the bank's method refuses, so it stays changed after
    // the failure.
    EXPECT_EQ(c.TipoMovimento, tmRemessa);

    QString ag = "A", nn = "B", cart = "C", esp = "D";
    EXPECT_FALSE(t.FormatarBoleto(ag, nn, cart, esp));
    EXPECT_EQ(ag + nn + cart + esp, "ABCD");
}

TEST(Despacho, CodigoVazioApareceComoZeros)
{
    const TvqTitulo t;
    // The empty code is shown as 000 in the message, although Codigo() itself returns an empty
    // text.
    EXPECT_EQ(mensagemDe([&] { t.DigitoNossoNumero(); }), "Os boletos para o banco 000 não estão disponíveis");
}

} // namespace
