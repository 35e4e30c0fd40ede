// The rules the party screens share, without a screen: the CNPJ/CPF typed,
// the address filled from the postal code or the city, and the operation
// nature against the party's state.
#include "parties/cnpj_cpf.h"
#include "parties/endereco.h"
#include "parties/natureza_estado.h"
#include "tests/support/scripted_dialogs.h"

#include <QMap>
#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;

namespace {

const QString naoCpf = QStringLiteral("C.P.F.  inválido.  Verifique...");
const QString naoCnpj = QStringLiteral("C.N.P.J.  inválido.  Verifique...");
const QString naoNumero = QStringLiteral("C.N.P.J.  ou  C.P.F.  inválido.  Verifique...");

} // namespace

TEST(CnpjCpf, WhatWasTyped)
{
    const struct {
        const char* texto;
        TipoCnpjCpf tipo;
        const char* formatado;
        bool valido;
        QString mensagem;
    } casos[] = {
        {"", TipoCnpjCpf::Vazio, "", true, {}},
        {"   ", TipoCnpjCpf::Vazio, "", true, {}},
        {"11144477735", TipoCnpjCpf::Cpf, "111.444.777-35", true, {}},
        {"111.444.777-35", TipoCnpjCpf::Cpf, "111.444.777-35", true, {}},
        {"111.444.777-36", TipoCnpjCpf::Cpf, "111.444.777-36", false, naoCpf},
        {"11222333000181", TipoCnpjCpf::Cnpj, "11.222.333/0001-81", true, {}},
        {"11.222.333/0001-81", TipoCnpjCpf::Cnpj, "11.222.333/0001-81", true, {}},
        {"11.222.333/0001-82", TipoCnpjCpf::Cnpj, "11.222.333/0001-82", false, naoCnpj},
        {"12.ABC.345/01DE-35", TipoCnpjCpf::Cnpj, "12.ABC.345/01DE-35", true, {}},
        {"12abc34501de35", TipoCnpjCpf::Cnpj, "12.ABC.345/01DE-35", true, {}},
        {"12.ABC.345/01DE-36", TipoCnpjCpf::Cnpj, "12.ABC.345/01DE-36", false, naoCnpj},
        {"12345", TipoCnpjCpf::QuantidadeInvalida, "12345", false, naoNumero},
        {"1234567890123", TipoCnpjCpf::QuantidadeInvalida, "1234567890123", false, naoNumero},
        {"../-", TipoCnpjCpf::SemDigitos, "../-", false, naoCpf},
        {"ABC", TipoCnpjCpf::SemDigitos, "ABC", false, naoCpf},
    };
    for (const auto& c : casos) {
        const VerificacaoCnpjCpf v = VerificarCnpjCpf(QString::fromUtf8(c.texto));
        EXPECT_EQ(v.tipo, c.tipo) << c.texto;
        EXPECT_EQ(v.formatado, QString::fromUtf8(c.formatado)) << c.texto;
        EXPECT_EQ(v.valido, c.valido) << c.texto;
        EXPECT_EQ(v.mensagem, c.mensagem) << c.texto;
    }
}

TEST(CnpjCpf, LeavingTheField)
{
    using A = AcaoSaidaCnpjCpf;
    const struct {
        const char* texto;
        bool paraSairOuLimpar;
        A acao;
        std::optional<QString> texto_;
        bool busca;
    } casos[] = {
        {"", false, A::Seguir, std::nullopt, false},
        {"11144477735", false, A::Seguir, QStringLiteral("111.444.777-35"), true},
        {"111.444.777-36", false, A::Ficar, QStringLiteral("111.444.777-36"), false},
        {"111.444.777-36", true, A::Seguir, QStringLiteral("111.444.777-36"), true},
        {"11222333000182", false, A::Ficar, QStringLiteral("11.222.333/0001-82"), false},
        {"11222333000182", true, A::Seguir, QStringLiteral("11.222.333/0001-82"), true},
        {"12345", false, A::Ficar, std::nullopt, false},
        {"12345", true, A::Seguir, std::nullopt, true},
        // Punctuation alone is emptied, whatever the way out.
        {"../-", false, A::Esvaziar, std::nullopt, false},
        {"../-", true, A::Esvaziar, std::nullopt, false},
    };
    for (const auto& c : casos) {
        const SaidaCnpjCpf s = SairCnpjCpf(QString::fromUtf8(c.texto), c.paraSairOuLimpar);
        EXPECT_EQ(s.acao, c.acao) << c.texto << " " << c.paraSairOuLimpar;
        EXPECT_EQ(s.texto, c.texto_) << c.texto;
        EXPECT_EQ(s.buscarDuplicado, c.busca) << c.texto;
        EXPECT_EQ(s.mensagem.isEmpty(), c.acao == A::Seguir) << c.texto;
    }
}

TEST(CnpjCpf, TextsAboutANumberAnotherPartyHolds)
{
    const ParteCnpjCpf dono{12, QStringLiteral("MADEIREIRA SUL")};
    EXPECT_EQ(PerguntaCnpjCpfExistente("11.222.333/0001-81", "fornecedor", dono),
              "O CNPJ/CPF 11.222.333/0001-81 já pertence ao fornecedor 12 - MADEIREIRA SUL. Deseja abrir esse "
              "cadastro? Os dados digitados serão descartados.");
    EXPECT_EQ(MensagemCnpjCpfExistente("11.222.333/0001-81", "fornecedor", dono),
              "O CNPJ/CPF 11.222.333/0001-81 já pertence ao fornecedor 12 - MADEIREIRA SUL. Verifique...");
}

TEST(NaturezaEstado, FirstDigitAgainstWhereThePartyIs)
{
    using V = VereditoNatureza;
    const struct {
        const char* natureza;
        bool aliquota;
        const char* estado;
        const DigitosNatureza* digitos;
        V veredito;
    } casos[] = {
        {"1.102", true, "SC", &NaturezaFornecedor, V::Aceita},
        {"2.102", true, "SC", &NaturezaFornecedor, V::DentroDoEstado},
        {"2.102", true, "PR", &NaturezaFornecedor, V::Aceita},
        {"1.102", true, "PR", &NaturezaFornecedor, V::ForaDoEstado},
        // A state without the company's rate row takes any nature.
        {"2.102", false, "SC", &NaturezaFornecedor, V::Aceita},
        {"5.102", false, "PR", &NaturezaFornecedor, V::Aceita},
        {"5.102", true, "SC", &NaturezaCliente, V::Aceita},
        {"6.102", true, "SC", &NaturezaCliente, V::DentroDoEstado},
        {"6.102", true, "PR", &NaturezaCliente, V::Aceita},
        {"5.102", true, "PR", &NaturezaCliente, V::ForaDoEstado},
    };
    for (const auto& c : casos)
        EXPECT_EQ(VerificarNaturezaEstado(c.natureza, c.aliquota, c.estado, "SC", *c.digitos), c.veredito)
            << c.natureza << " " << c.estado;
    EXPECT_EQ(MensagemNaturezaEstado(V::ForaDoEstado, "O Fornecedor ", "ACME", "1.102"),
              "O Fornecedor ACME está cadastrado fora do estado \rImpossível utilizar a Natureza de Operação 1.102");
    EXPECT_EQ(MensagemNaturezaEstado(V::DentroDoEstado, "O Fornecedor ", "ACME", "2.102"),
              "O Fornecedor ACME está cadastrado dentro do estado \rImpossível utilizar a Natureza de Operação 2.102");
}

namespace {

// Postal codes and cities in memory; "registering" a postal code stores what
// the test put in cadastro.
class LeitorMemoria : public LeitorEndereco {
public:
    QMap<QString, int> ceps;
    QMap<int, CidadeEndereco> cidades;
    std::optional<std::pair<QString, int>> cadastro; // stored when the registration runs
    QStringList aberturas;

    std::optional<CepEndereco> cep(const QString& codigo) override
    {
        if (!ceps.contains(codigo))
            return std::nullopt;
        return CepEndereco{codigo, ceps.value(codigo), {}, {}};
    }
    std::optional<CidadeEndereco> cidade(int codigo) override
    {
        if (!cidades.contains(codigo))
            return std::nullopt;
        return cidades.value(codigo);
    }
    CadastroCepInformado registro()
    {
        return [this](const QString& codigo, AberturaCep abertura) {
            aberturas << codigo + (abertura == AberturaCep::Incluir ? QStringLiteral(" incluir") : QStringLiteral(" alterar"));
            if (cadastro)
                ceps.insert(cadastro->first, cadastro->second);
        };
    }
};

LeitorMemoria enderecos()
{
    LeitorMemoria l;
    l.cidades.insert(4202404, {4202404, "BLUMENAU", "SC", 1058, "BRASIL"});
    l.cidades.insert(4205407, {4205407, "FLORIANOPOLIS", "SC", 1058, "BRASIL"});
    l.ceps.insert("89.010-000", 4202404);
    l.ceps.insert("89.999-000", 0);
    return l;
}

} // namespace

TEST(Endereco, PostalCodeFillsTheCityOrIsOfferedForRegistration)
{
    ScriptedDialogs d;
    // Stored with its city: no question.
    {
        LeitorMemoria l = enderecos();
        const Endereco e = PreencherPeloCep(l, "89.010-000", l.registro());
        EXPECT_EQ(e.cep, "89.010-000");
        ASSERT_TRUE(e.cidade);
        EXPECT_EQ(e.cidade->nome, "BLUMENAU");
        EXPECT_EQ(e.cidade->pais, 1058);
        EXPECT_TRUE(d.shown().empty());
    }
    // Stored without a city: "Sim" opens it for change; once it has a city it is taken.
    {
        LeitorMemoria l = enderecos();
        l.cadastro = std::make_pair(QStringLiteral("89.999-000"), 4205407);
        d.answer(ui::Button::Yes);
        const Endereco e = PreencherPeloCep(l, "89.999-000", l.registro());
        EXPECT_EQ(d.lastText(), "O CEP  89.999-000  Não possue a Cidade Cadastrada.\r\rDesejas Alterar o Cadastro do CEP ?");
        EXPECT_EQ(l.aberturas, QStringList{"89.999-000 alterar"});
        ASSERT_TRUE(e.cidade);
        EXPECT_EQ(e.cidade->codigo, 4205407);
        EXPECT_EQ(e.cep, "89.999-000");
    }
    // "Não": nothing opened, postal code and city cleared.
    {
        LeitorMemoria l = enderecos();
        d.answer(ui::Button::No);
        const Endereco e = PreencherPeloCep(l, "89.999-000", l.registro());
        EXPECT_TRUE(l.aberturas.isEmpty());
        EXPECT_EQ(e.cep, "");
        EXPECT_FALSE(e.cidade);
    }
    // Unknown: "Sim" registers it; a registration left without saving clears.
    {
        LeitorMemoria l = enderecos();
        l.cadastro = std::make_pair(QStringLiteral("89.050-100"), 4202404);
        d.answer(ui::Button::Yes);
        const Endereco e = PreencherPeloCep(l, "89.050-100", l.registro());
        EXPECT_EQ(d.lastText(), "CEP  89.050-100  Inexistente.\r\rDesejas Cadastrar o CEP ?");
        EXPECT_EQ(l.aberturas, QStringList{"89.050-100 incluir"});
        EXPECT_EQ(e.cep, "89.050-100");
        ASSERT_TRUE(e.cidade);
        EXPECT_EQ(e.cidade->codigo, 4202404);

        LeitorMemoria nada = enderecos();
        d.answer(ui::Button::Yes);
        EXPECT_FALSE(PreencherPeloCep(nada, "89.050-200", nada.registro()).cidade);
        d.answer(ui::Button::No);
        const Endereco recusado = PreencherPeloCep(nada, "89.050-200", nada.registro());
        EXPECT_EQ(nada.aberturas, QStringList{"89.050-200 incluir"});
        EXPECT_EQ(recusado.cep, "");
        EXPECT_FALSE(recusado.cidade);
    }
    // Emptied (the mask alone): everything cleared, nothing asked.
    {
        LeitorMemoria l = enderecos();
        const size_t antes = d.shown().size();
        for (const char* vazio : {"", "  .   -   "}) {
            const Endereco e = PreencherPeloCep(l, vazio, l.registro());
            EXPECT_EQ(e.cep, "");
            EXPECT_FALSE(e.cidade);
        }
        EXPECT_EQ(d.shown().size(), antes);
    }
}

TEST(Endereco, CityAgainstThePostalCode)
{
    ScriptedDialogs d;
    LeitorMemoria l = enderecos();
    // No postal code, or one that holds no digits: any known city.
    EXPECT_EQ(PreencherPelaCidade(l, "", 4205407).cidade->nome, "FLORIANOPOLIS");
    EXPECT_EQ(PreencherPelaCidade(l, "  .   -   ", 4205407).cidade->nome, "FLORIANOPOLIS");
    EXPECT_FALSE(PreencherPelaCidade(l, "", 123).cidade);
    // The postal code's own city, or another one.
    EXPECT_EQ(PreencherPelaCidade(l, "89.010-000", 4202404).cidade->codigo, 4202404);
    const ResultadoCidade outra = PreencherPelaCidade(l, "89.010-000", 4205407);
    EXPECT_FALSE(outra.cidade);
    EXPECT_EQ(outra.mensagem, "O CEP  89.010-000  Não Pertence a Cidade de  FLORIANOPOLIS - SC. Verifique...");
    // A postal code without a city, or unknown, does not contradict.
    EXPECT_TRUE(PreencherPelaCidade(l, "89.999-000", 4205407).cidade);
    EXPECT_TRUE(PreencherPelaCidade(l, "89.777-000", 4205407).cidade);

    // The save's check.
    EXPECT_EQ(VerificarCepDaCidade(l, "  .   -   ", 4205407, "FLORIANOPOLIS", "SC"), "");
    EXPECT_EQ(VerificarCepDaCidade(l, "89.010-000", 4202404, "BLUMENAU", "SC"), "");
    EXPECT_EQ(VerificarCepDaCidade(l, "89.777-000", 4202404, "BLUMENAU", "SC"),
              "CEP  89.777-000  Inexistente. Verifique...");
    EXPECT_EQ(VerificarCepDaCidade(l, "89.999-000", 4202404, "BLUMENAU", "SC"),
              "O CEP  89.999-000  Não possue a Cidade Cadastrada. Verifique...");
    EXPECT_EQ(VerificarCepDaCidade(l, "89.010-000", 4205407, "FLORIANOPOLIS", "SC"),
              "O CEP  89.010-000  Não Pertence a Cidade de  FLORIANOPOLIS - SC. Verifique...");
    EXPECT_TRUE(d.shown().empty());
}
