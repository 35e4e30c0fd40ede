#include "internal_control/cabecalho_controle_interno_entrada.h"
#include "services/numeracao.h"

#include "internal_control/gravacao_mapa.h"
#include "purchase_invoice/documento_entrada.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/inscricao_estadual.h"
#include "services/mensagens.h"
#include "services/repeticao.h"
#include "services/sistema.h"


namespace cabecalho_entrada_ci {

ErroCabecalhoEntrada::ErroCabecalhoEntrada(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}

namespace {

const QString Tabela = QStringLiteral("CONTROLE_INTERNO_ENTRADA");

bool comTitulos(const QString& status)
{
    return status == QStringLiteral("Lançada") || status == QStringLiteral("Aberto");
}

QString statusDe(db::Transaction& tr, int numero, QVariantMap* chave = nullptr)
{
    db::Query q(tr, QStringLiteral("SELECT STATUS, FORNECEDOR, NOTA, SERIE FROM CONTROLE_INTERNO_ENTRADA WHERE "
                                   "EMPRESA = :E AND NUMERO = :N"));
    q.setInt("E", EmpresaAtual);
    q.setInt("N", numero);
    q.open();
    if (q.isEmpty())
        return {};
    if (chave)
        *chave = {{"FORNECEDOR", q.field(1).asInt()}, {"NOTA", q.field(2).asInt()}, {"SERIE", q.field(3).asString()}};
    return q.field(0).asString();
}

// A reopened document whose titles stay ("Aberto") may still be corrected;
// a closed one may not. Its row stays locked until the caller's step is
// committed: a station closing it meanwhile makes the titles from the rows
// as this step leaves them, or waits for it.
void conferirAlteravel(db::Transaction& tr, int numero)
{
    const auto q = repeticao::abrirComTrava(
        tr, QStringLiteral("SELECT STATUS FROM CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N"),
        [numero](db::Query& q) {
            q.setInt("E", EmpresaAtual);
            q.setInt("N", numero);
        },
        QStringLiteral("Controle Interno de Entrada %1").arg(numero));
    const QString s = q->isEmpty() ? QString() : q->field(0).asString();
    if (s == QStringLiteral("Lançada"))
        throw ErroCabecalhoEntrada(QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal...").arg(s));
}

void datarParcelasNaTransacao(db::Transaction& tr, int numero, bool usaRecebimento)
{
    db::Query q(tr, QStringLiteral(
                        "UPDATE IT_CONTROLE_INTERNO_ENTRADA_VEN V SET V.EMISSAO = (SELECT CASE WHEN :R = 1 AND "
                        "N.RECEBIMENTO IS NOT NULL THEN N.RECEBIMENTO ELSE N.EMISSAO END FROM CONTROLE_INTERNO_ENTRADA N "
                        "WHERE N.EMPRESA = V.EMPRESA AND N.NUMERO = V.NUMERO) WHERE V.EMPRESA = :E AND V.NUMERO = :N"));
    q.setInt("R", usaRecebimento ? 1 : 0);
    q.setInt("E", EmpresaAtual);
    q.setInt("N", numero);
    q.execute();
    db::Query v(tr, QStringLiteral("UPDATE IT_CONTROLE_INTERNO_ENTRADA_VEN SET VENCIMENTO = DATEADD(COALESCE(DIAS, 0) "
                                   "DAY TO EMISSAO) WHERE EMPRESA = :E AND NUMERO = :N AND EMISSAO IS NOT NULL"));
    v.setInt("E", EmpresaAtual);
    v.setInt("N", numero);
    v.execute();
}

} // namespace

int ProximoNumeroEntrada(db::Transaction& tr)
{
    return ProximoNumeroDaEmpresa(tr, QStringLiteral("CONTROLE_INTERNO_ENTRADA"), EmpresaAtual);
}

int VerificarDocumentoLancado(db::Transaction& tr, int fornecedor, int nota, const QString& serie, int numeroAtual)
{
    db::Query q(tr, QStringLiteral("SELECT NUMERO FROM CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND FORNECEDOR = :F "
                                   "AND NOTA = :N AND SERIE = :S AND NUMERO <> :A"));
    q.setInt("E", EmpresaAtual);
    q.setInt("F", fornecedor);
    q.setInt("N", nota);
    q.setString("S", serie);
    q.setInt("A", numeroAtual);
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asInt();
}

int DocumentoLancadoTravado(db::Transaction& tr, int fornecedor, int nota, const QString& serie, int numeroAtual)
{
    int achado = 0;
    ProcurarComFornecedorTravado(tr, QStringLiteral("DOCUMENTO_CI_ENTRADA"), EmpresaAtual, fornecedor,
                                 [&] { achado = VerificarDocumentoLancado(tr, fornecedor, nota, serie, numeroAtual); });
    return achado;
}

QString MensagemDocumentoLancado(int nota, const QString& serie, const QString& nomeFornecedor)
{
    return QStringLiteral("A Referida Nota Fiscal já se encontra Lançada no Sistema. Verifique...\n"
                          "Nº Nota Fiscal      ==>  %1\nSérie Nota Fiscal  ==>  %2\nFornecedor          ==>  %3")
        .arg(nota)
        .arg(serie, nomeFornecedor);
}

QString ConferirFornecedorSped(const QString& nome, const QString& cnpjCpf, const QString& ieRg, const QString& estado,
                               const QString& endereco, const QString& numero, const QString& bairro)
{
    const QString f3 = QStringLiteral("\nPressione a Tecla F3 p/ Alterar os Dados do Fornecedor");
    const QString inicio = QStringLiteral("O Fornecedor  ") + nome;
    if (ieRg.trimmed().isEmpty())
        return inicio + QStringLiteral("  Não Possue a IE/RG Cadastrado.") + f3;
    if (ExtrairDigitos(cnpjCpf).size() == 14 && !ValidarInscricaoEstadual(estado, ExtrairAlfanumericos(ieRg)))
        return QStringLiteral("Inscrição Estadual do Fornecedor  ") + nome + QStringLiteral("  Inválido.") + f3;
    if (endereco.trimmed().isEmpty())
        return inicio + QStringLiteral("  Não Possue o Endereço Cadastrado.") + f3;
    if (numero.trimmed().isEmpty())
        return inicio + QStringLiteral("  Não Possue o Nº do Endereço Cadastrado.") + f3;
    if (bairro.trimmed().isEmpty())
        return inicio + QStringLiteral("  Não Possue o Bairro Cadastrado.") + f3;
    return {};
}

std::optional<RecusaCabecalho> ConferirCabecalhoEntrada(const DadosCabecalhoEntrada& d)
{
    const auto data = [](const QString& t) { return QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy")).isValid(); };
    if (d.status == QStringLiteral("Lançada"))
        return RecusaCabecalho{QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal...").arg(d.status),
                               CampoCabecalho::Numero};
    if (d.nota.trimmed().isEmpty())
        return RecusaCabecalho{MensagemCampoObrigatorio(QStringLiteral("Número da Nota Fiscal")), CampoCabecalho::Nota};
    if (d.serie.trimmed().isEmpty())
        return RecusaCabecalho{MensagemCampoObrigatorio(QStringLiteral("Série da Nota Fiscal")), CampoCabecalho::Serie};
    if (!data(d.emissao))
        return RecusaCabecalho{QStringLiteral("Data de Emissão não Informada ou Inválida. Verifique..."),
                               CampoCabecalho::Emissao};
    if (!data(d.recebimento))
        return RecusaCabecalho{QStringLiteral("Data da Entrada não Informada ou Inválida. Verifique..."),
                               CampoCabecalho::Recebimento};
    if (d.fornecedor <= 0)
        return RecusaCabecalho{MensagemCampoObrigatorio(QStringLiteral("Fornecedor da Nota Fiscal")),
                               CampoCabecalho::CnpjCpf};
    if (d.geraSpedFiscal && !d.recusaFornecedorSped.isEmpty())
        return RecusaCabecalho{d.recusaFornecedorSped, CampoCabecalho::CnpjCpf};
    if (d.totalProduto == 0)
        return RecusaCabecalho{MensagemCampoObrigatorio(QStringLiteral("Total dos Produtos")),
                               CampoCabecalho::TotalProduto};
    if (d.total == 0)
        return RecusaCabecalho{MensagemCampoObrigatorio(QStringLiteral("Total da Nota Fiscal")), CampoCabecalho::Total};
    if (d.planoContas.trimmed().isEmpty())
        return RecusaCabecalho{MensagemCampoObrigatorio(QStringLiteral("Plano de Contas")), CampoCabecalho::PlanoContas};
    if (!d.planoContasExiste || d.tipoPlanoContas != QStringLiteral("Analítico"))
        return RecusaCabecalho{QStringLiteral("O Plano de Contas %1 %2 é do Tipo %3\nSomente é permitido lançar Plano de "
                                              "Contas do Tipo Analítico. Verifique...")
                                   .arg(d.planoContas, d.descricaoPlanoContas, d.tipoPlanoContas),
                               CampoCabecalho::PlanoContas};
    if (d.usaCentroCusto && d.centroCusto <= 0)
        return RecusaCabecalho{MensagemCampoObrigatorio(QStringLiteral("Centro de Custo")), CampoCabecalho::CentroCusto};
    if (d.geraSpedFiscal && d.instrucaoCobranca <= 0)
        return RecusaCabecalho{MensagemCampoObrigatorio(QStringLiteral("Instrução de Cobrança")),
                               CampoCabecalho::InstrucaoCobranca};
    return std::nullopt;
}

int GravarCabecalhoEntrada(db::Transaction& tr, const QVariantMap& dados, ModoNumero modo, bool usaRecebimento)
{
    int gravado = 0;
    // numeroEscolhido: the number a chosen-number entry is written under.
    const auto passo = [&](int numeroEscolhido) {
        QVariantMap c = dados;
        c.insert("EMPRESA", EmpresaAtual);
        c.insert("USUARIO_SISTEMA", UsuarioAtual);
        c.insert("PERCENTUAL_REDUCAO_ICMS", 0.0);
        if (numeroEscolhido > 0)
            c.insert("NUMERO", numeroEscolhido);
        int numero = c.value("NUMERO").toInt();
        QVariantMap chave;
        const QString status = modo == ModoNumero::Existente ? statusDe(tr, numero, &chave) : QString();
        const bool insere = modo != ModoNumero::Existente || status.isEmpty();
        if (!insere) {
            if (status == QStringLiteral("Lançada"))
                throw ErroCabecalhoEntrada(
                    QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal...").arg(status));
            // With titles on file the key of the titles stays.
            if (comTitulos(status))
                for (const char* k : {"FORNECEDOR", "NOTA", "SERIE"})
                    if (c.contains(QLatin1String(k)) &&
                        c.value(QLatin1String(k)).toString().trimmed() != chave.value(QLatin1String(k)).toString().trimmed())
                        throw ErroCabecalhoEntrada(
                            QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal...").arg(status));
        }
        if (insere && modo == ModoNumero::Provisorio) {
            numero = ProximoNumeroEntrada(tr);
            c.insert("NUMERO", numero);
        }
        if (insere && !c.contains("STATUS"))
            c.insert("STATUS", QStringLiteral("Pendente"));
        GravarMapaTabela(tr, Tabela, {QStringLiteral("EMPRESA"), QStringLiteral("NUMERO")}, c, insere,
                         {QStringLiteral("NOME_FORNECEDOR")});
        datarParcelasNaTransacao(tr, numero, usaRecebimento);
        gravado = numero;
    };
    if (modo != ModoNumero::Escolhido) {
        // A provisional number is drawn again on every attempt.
        repeticao::repetirComCommit(tr, QStringLiteral("Controle Interno de Entrada"), [&] { passo(0); });
        return gravado;
    }
    // The number chosen while it is free; taken by another station meanwhile,
    // the next free one.
    tr.ensureActive();
    try {
        NumeracaoLivre n(QStringLiteral("CONTROLE_INTERNO_ENTRADA"), QStringLiteral("NUMERO"));
        n.registro = QStringLiteral("Controle Interno de Entrada");
        n.proximo = [&] { return ProximoNumeroEntrada(tr); };
        GravarComNumeroLivre(tr, n, dados.value("NUMERO").toInt(), passo);
        tr.commit();
    } catch (...) {
        tr.rollback();
        throw;
    }
    return gravado;
}

QDate EmissaoNovaParcela(const QDate& emissao, const QDate& recebimento, bool usaRecebimento)
{
    return usaRecebimento && recebimento.isValid() ? recebimento : emissao;
}

QString ConferirParcela(const ParcelaDigitada& p)
{
    if (!p.emissao.isValid())
        return QStringLiteral("Data da Emissão do Título não Informado. Verifique...");
    if (!p.vencimento.isValid())
        return QStringLiteral("Data do Vencimento do Título não Informado. Verifique...");
    if (p.vencimento < p.emissao)
        return QStringLiteral("Data do Vencimento não pode ser Menor que Data da Emissão. Verifique");
    if (p.valor <= 0)
        return QStringLiteral("Valor do Título não Informado. Verifique...");
    return {};
}

int GravarParcelaEntrada(db::Transaction& tr, int numero, const ParcelaDigitada& p,
                         const std::function<void(db::Transaction&)>& conferirLida)
{
    int seq = p.seq;
    repeticao::repetirComCommit(tr, QStringLiteral("Controle Interno de Entrada %1").arg(numero), [&] {
        conferirAlteravel(tr, numero);
        const QString recusa = ConferirParcela(p);
        if (!recusa.isEmpty())
            throw ErroCabecalhoEntrada(recusa);
        seq = p.seq;
        bool existe = false;
        if (seq > 0 && conferirLida)
            conferirLida(tr);
        if (seq > 0) {
            db::Query e(tr, QStringLiteral("SELECT 1 FROM IT_CONTROLE_INTERNO_ENTRADA_VEN WHERE EMPRESA = :E AND "
                                           "NUMERO = :N AND SEQ = :S"));
            e.setInt("E", EmpresaAtual);
            e.setInt("N", numero);
            e.setInt("S", seq);
            e.open();
            existe = !e.isEmpty();
        } else {
            db::Query m(tr, QStringLiteral("SELECT MAX(SEQ) FROM IT_CONTROLE_INTERNO_ENTRADA_VEN WHERE EMPRESA = :E AND "
                                           "NUMERO = :N"));
            m.setInt("E", EmpresaAtual);
            m.setInt("N", numero);
            m.open();
            seq = m.field(0).asInt() + 1;
        }
        db::Query q(tr, existe ? QStringLiteral("UPDATE IT_CONTROLE_INTERNO_ENTRADA_VEN SET EMISSAO = :EM, DIAS = :D, "
                                                "VENCIMENTO = :V, VALOR = :VA, DOCUMENTO = :DOC WHERE EMPRESA = :E AND "
                                                "NUMERO = :N AND SEQ = :S")
                               : QStringLiteral("INSERT INTO IT_CONTROLE_INTERNO_ENTRADA_VEN (EMPRESA, NUMERO, SEQ, "
                                                "EMISSAO, DIAS, VENCIMENTO, VALOR, DOCUMENTO) VALUES (:E, :N, :S, :EM, "
                                                ":D, :V, :VA, :DOC)"));
        q.setInt("E", EmpresaAtual);
        q.setInt("N", numero);
        q.setInt("S", seq);
        q.setDate("EM", p.emissao);
        q.setInt("D", static_cast<int>(p.emissao.daysTo(p.vencimento)));
        q.setDate("V", p.vencimento);
        q.setDouble("VA", os::roundHalfAway(p.valor, 2));
        q.setString("DOC", p.documento.trimmed().toUpper());
        q.execute();
    });
    return seq;
}

void DatarParcelasEntrada(db::Transaction& tr, int numero, bool usaRecebimento)
{
    datarParcelasNaTransacao(tr, numero, usaRecebimento);
}

void ExcluirParcelaEntrada(db::Transaction& tr, int numero, int seq, const std::function<void(db::Transaction&)>& conferirLida)
{
    repeticao::repetirComCommit(tr, QStringLiteral("Controle Interno de Entrada %1").arg(numero), [&] {
        conferirAlteravel(tr, numero);
        if (conferirLida)
            conferirLida(tr);
        db::Query d(tr, QStringLiteral("DELETE FROM IT_CONTROLE_INTERNO_ENTRADA_VEN WHERE EMPRESA = :E AND NUMERO = :N "
                                       "AND SEQ = :S"));
        d.setInt("E", EmpresaAtual);
        d.setInt("N", numero);
        d.setInt("S", seq);
        d.execute();
    });
}

} // namespace cabecalho_entrada_ci
