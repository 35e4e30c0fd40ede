#include "parties/endereco.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "platform/ui/data_controls.h"
#include "services/funcoes_texto.h"
#include "services/mensagens.h"
#include "platform/db/query.h"

namespace {

QString naoPertence(const QString& cep, const QString& nomeCidade, const QString& estado)
{
    return QStringLiteral("O CEP  ") + cep + QStringLiteral("  Não Pertence a Cidade de  ") + nomeCidade +
           QStringLiteral(" - ") + estado + QStringLiteral(". Verifique...");
}

QString cepInexistente(const QString& cep)
{
    return QStringLiteral("CEP  ") + cep + QStringLiteral("  Inexistente. Verifique...");
}

QString cepSemCidade(const QString& cep)
{
    return QStringLiteral("O CEP  ") + cep + QStringLiteral("  Não possue a Cidade Cadastrada. Verifique...");
}

// The city of a stored postal code: the city's row, or its code alone when
// the city table lacks it.
CidadeEndereco cidadeDoCep(LeitorEndereco& leitor, int codigo)
{
    return leitor.cidade(codigo).value_or(CidadeEndereco{codigo, {}, {}, 0, {}});
}

} // namespace

bool TemDigitos(const QString& texto)
{
    return !ExtrairDigitos(texto).isEmpty();
}

std::optional<CepEndereco> LeitorEnderecoBanco::cep(const QString& codigo)
{
    tr_.ensureActive();
    db::Query q(tr_, QStringLiteral("SELECT CADASTRO, CODIGO_CIDADE, CIDADE, ESTADO FROM CEP WHERE CADASTRO = :CADASTRO"));
    q.setString(QStringLiteral("CADASTRO"), codigo.left(10));
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return CepEndereco{q.field(0).asString().trimmed(), q.field(1).asInt(),
                       q.field(2).asString().trimmed(), q.field(3).asString().trimmed()};
}

std::optional<CidadeEndereco> LeitorEnderecoBanco::cidade(int codigo)
{
    tr_.ensureActive();
    db::Query q(tr_, QStringLiteral("SELECT C.CADASTRO, C.NOME, C.ESTADO, C.PAIS, P.NOME FROM CIDADE C "
                                    "LEFT JOIN PAIS P ON P.CADASTRO = C.PAIS WHERE C.CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("CADASTRO"), codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return CidadeEndereco{q.field(0).asInt(), q.field(1).asString().trimmed(), q.field(2).asString().trimmed(),
                          q.field(3).asInt(), q.field(4).asString().trimmed()};
}

Endereco PreencherPeloCep(LeitorEndereco& leitor, const QString& cep, const CadastroCepInformado& cadastrar)
{
    const QString informado = cep.toUpper();
    const std::optional<CepEndereco> lido = leitor.cep(informado);
    if (lido && lido->cidade > 0)
        return {informado, cidadeDoCep(leitor, lido->cidade)};
    if (lido) {
        if (Confirmar(QStringLiteral("O CEP  ") + informado + QStringLiteral("  Não possue a Cidade Cadastrada.") +
                      QStringLiteral("\r\r") + QStringLiteral("Desejas Alterar o Cadastro do CEP ?")) &&
            cadastrar)
            cadastrar(informado, AberturaCep::Alterar);
    } else if (TemDigitos(informado)) {
        if (Confirmar(QStringLiteral("CEP  ") + informado + QStringLiteral("  Inexistente.") + QStringLiteral("\r\r") +
                      QStringLiteral("Desejas Cadastrar o CEP ?")) &&
            cadastrar)
            cadastrar(informado, AberturaCep::Incluir);
    }
    const std::optional<CepEndereco> depois = leitor.cep(informado);
    if (depois && depois->cidade > 0)
        return {informado, cidadeDoCep(leitor, depois->cidade)};
    return {};
}

ResultadoCidade PreencherPelaCidade(LeitorEndereco& leitor, const QString& cep, int cidade)
{
    const std::optional<CidadeEndereco> lida = leitor.cidade(cidade);
    if (!lida)
        return {};
    if (TemDigitos(cep)) {
        const std::optional<CepEndereco> doCep = leitor.cep(cep.trimmed());
        if (doCep && doCep->cidade > 0 && doCep->cidade != lida->codigo)
            return {std::nullopt, naoPertence(cep.trimmed(), lida->nome, lida->estado)};
    }
    return {lida, {}};
}

QString VerificarCepDaCidade(LeitorEndereco& leitor, const QString& cep, int cidade, const QString& nomeCidade,
                             const QString& estado)
{
    if (!TemDigitos(cep))
        return {};
    const QString codigo = cep.trimmed();
    const std::optional<CepEndereco> lido = leitor.cep(codigo);
    if (!lido)
        return cepInexistente(codigo);
    if (lido->cidade < 1)
        return cepSemCidade(codigo);
    if (lido->cidade != cidade)
        return naoPertence(codigo, nomeCidade, estado);
    return {};
}

Endereco CepDigitadoNaTela(db::Transaction& transacao, const QString& tituloTela, const QString& cep, bool recusa)
{
    LeitorEnderecoBanco leitor(transacao);
    Endereco e = PreencherPeloCep(leitor, cep, [&tituloTela](const QString& codigo, AberturaCep abertura) {
        RestaurarTelaAtiva restaurar{tituloTela};
        AbrirCadastroCep(codigo, abertura);
    });
    if (recusa && e.cep.isEmpty() && TemDigitos(cep))
        ui::refuseInput(MensagemCepRecusado(leitor, cep));
    return e;
}

QString MensagemCepRecusado(LeitorEndereco& leitor, const QString& cep)
{
    const QString codigo = cep.trimmed().toUpper();
    const QString motivo = leitor.cep(codigo) ? cepSemCidade(codigo) : cepInexistente(codigo);
    return motivo + QStringLiteral("\r\n") + DicaF3Cadastro;
}

std::optional<CidadeEndereco> CidadeDigitadaNaTela(db::Transaction& transacao, const QString& cep,
                                                   const QString& textoCidade)
{
    bool ok = false;
    const int codigo = (QStringLiteral("0") + textoCidade.trimmed()).toInt(&ok);
    LeitorEnderecoBanco leitor(transacao);
    const ResultadoCidade r = PreencherPelaCidade(leitor, cep, ok ? codigo : 0);
    if (!r.mensagem.isEmpty())
        MensagemAtencao(r.mensagem);
    return r.cidade;
}
