// The carriers' rules without a screen: what a typed vehicle type and plate
// become, and the supplier link's number check and list of differences.
#include "parties/placa_veiculo.h"
#include "parties/vinculo_fornecedor.h"

#include <gtest/gtest.h>

#include <optional>

TEST(VeiculoTransportadora, TypedType)
{
    const struct {
        const char* texto;
        const char* tipo;
    } casos[] = {
        {"t", "Tração"},      {"T", "Tração"},       {"TRACAO", "Tração"},  {"tracao", "Tração"},
        {"Tração", "Tração"}, {"TRAÇÃO", "Tração"},  {" tração ", "Tração"},      {"r", "Reboque"},
        {"R", "Reboque"},     {"reboque", "Reboque"}, {"REBOQUE", "Reboque"}, {"x", ""},
        {"", ""},             {"TR", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NormalizarTipoVeiculo(QString::fromUtf8(c.texto)), QString::fromUtf8(c.tipo)) << c.texto;
}

TEST(VeiculoTransportadora, TypedPlate)
{
    const struct {
        const char* texto;
        std::optional<const char*> placa; // nothing: refused
    } casos[] = {
        {"abc1234", "ABC-1234"},  {"ABC-1234", "ABC-1234"}, {"abc-1234", "ABC-1234"},
        {"abc1d23", "ABC-1D23"},  {"ABC1D23", "ABC-1D23"},  {" abc 1d23 ", "ABC-1D23"},
        {"", ""},                 {"   ", ""},              {"-", ""},
        {"abc123", std::nullopt}, {"abc12345", std::nullopt}, {"ab-12", std::nullopt},
    };
    for (const auto& c : casos) {
        const std::optional<QString> placa = NormalizarPlaca(QString::fromUtf8(c.texto));
        ASSERT_EQ(placa.has_value(), c.placa.has_value()) << c.texto;
        if (placa)
            EXPECT_EQ(*placa, QString::fromUtf8(*c.placa)) << c.texto;
    }
}

TEST(VinculoFornecedor, NumberTheSupplierIsLookedFor)
{
    const struct {
        const char* texto;
        bool valido;
        const char* formatado;
        const char* mensagem;
    } casos[] = {
        {"11222333000181", true, "11.222.333/0001-81", ""},
        {"11.222.333/0001-81", true, "11.222.333/0001-81", ""},
        {"111.444.777-35", true, "111.444.777-35", ""},
        {"111.444.777-36", false, "", "CPF do Fornecedor Inválido."},
        {"11.222.333/0001-82", false, "", "CNPJ do Fornecedor Inválido."},
        {"", false, "", "CNPJ/CPF do Fornecedor Inválido."},
        {"12345", false, "", "CNPJ/CPF do Fornecedor Inválido."},
        {"ABC", false, "", "CNPJ/CPF do Fornecedor Inválido."},
    };
    for (const auto& c : casos) {
        const CnpjCpfVinculo v = VerificarCnpjCpfVinculo(QString::fromUtf8(c.texto));
        EXPECT_EQ(v.valido, c.valido) << c.texto;
        if (v.valido)
            EXPECT_EQ(v.formatado, QString::fromUtf8(c.formatado)) << c.texto;
        EXPECT_EQ(v.mensagem, QString::fromUtf8(c.mensagem)) << c.texto;
    }
}

TEST(VinculoFornecedor, DifferencesInTheRegistersOrder)
{
    const DadosVinculoFornecedor transportadora{"TRANSPORTES LTDA", "RAPIDO", "251.040.852", "RUA A", "10",
                                                "CENTRO",           "89.010-000", "(047)3333-4444", "a@b.com"};
    // Equal, the state registration by its digits and blanks-only as empty.
    DadosVinculoFornecedor igual = transportadora;
    igual.ieRg = QStringLiteral("251040852");
    EXPECT_EQ(DiferencasFornecedor(transportadora, igual), "");
    DadosVinculoFornecedor vazio;
    DadosVinculoFornecedor brancos{" ", " ", "", " ", " ", " ", " ", " ", " "};
    EXPECT_EQ(DiferencasFornecedor(brancos, vazio), "");

    const DadosVinculoFornecedor tudo{"Transportes Ltda", "RÁPIDO", "251.040.853", "RUA A ", "11",
                                      "CENTRO NOVO",      "89.010-001", "(047)3333-4445", "A@B.COM"};
    EXPECT_EQ(DiferencasFornecedor(transportadora, tudo),
              "- Nome do Fornecedor;\r\n"
              "- Fantasia do Fornecedor;\r\n"
              "- Inscrição Estadual do Fornecedor;\r\n"
              "- Endereço do Fornecedor;\r\n"
              "- Número de Endereço do Fornecedor;\r\n"
              "- Bairro do Fornecedor;\r\n"
              "- Cep do Fornecedor;\r\n"
              "- Fone do Fornecedor;\r\n"
              "- Email do Fornecedor;\r\n");

    // The phone counts only when the carrier has one (a mask alone is none).
    for (const char* semFone : {"", " ", "(   )     -    "}) {
        DadosVinculoFornecedor t = transportadora;
        t.fone = QString::fromUtf8(semFone);
        EXPECT_EQ(DiferencasFornecedor(t, transportadora), "") << semFone;
    }
}

TEST(VinculoFornecedor, Questions)
{
    EXPECT_EQ(PerguntaCadastroFornecedorTransportadora("RAPIDO LTDA"),
              "O Sistema Detectou que a Transportadora RAPIDO LTDA\r\nnão se Encontra Cadastrada no Sistema como "
              "Fornecedor. Desejas Efetuar o Cadastro Automático do Fornecedor, conforme no Cadastro da Transportadora ?");
    EXPECT_EQ(PerguntaAlteracaoFornecedorTransportadora("RAPIDO LTDA", "- Nome do Fornecedor;\r\n"),
              "O Sistema Detectou que os Dados do Cadastro do Fornecedor RAPIDO LTDA\r\nEstão Diferentes do Cadastro "
              "da Transportadora, conforme Abaixo:\r\n\r\n- Nome do Fornecedor;\r\n\r\nDesejas Alterar os Dados do "
              "Cadastro do Fornecedor, conforme o Cadastro da Transportadora ?");
}
