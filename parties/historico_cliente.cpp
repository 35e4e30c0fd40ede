#include "parties/historico_cliente.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "services/sessao.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/db/transaction.h"

#include <QSet>

TotaisTitulosHistorico SomarTitulosHistorico(const QList<TituloHistorico>& titulos, const QDate& hoje)
{
    TotaisTitulosHistorico t;
    for (const TituloHistorico& titulo : titulos) {
        if (hoje > titulo.vencimento) {
            t.atraso += titulo.saldo;
        } else {
            const qint64 dias = hoje.daysTo(titulo.vencimento);
            if (dias <= 30)
                t.vencer30 += titulo.saldo;
            else if (dias <= 60)
                t.vencer60 += titulo.saldo;
            else
                t.vencerMais60 += titulo.saldo;
        }
        t.saldo += titulo.saldo;
    }
    return t;
}

QVariant DiasAtrasoTitulo(double saldo, const QDate& vencimento, const QDate& recebimento, const QDate& hoje)
{
    if (!vencimento.isValid())
        return {};
    const QDate ate = saldo != 0 ? hoje : recebimento;
    if (!ate.isValid())
        return {};
    const qint64 dias = vencimento.daysTo(ate);
    return dias < 1 ? QVariant() : QVariant(static_cast<int>(dias));
}

QColor CorTituloHistorico(double saldo, const QDate& vencimento, const QDate& hoje)
{
    if (saldo == 0)
        return QColor(128, 0, 128);
    if (vencimento.isValid() && vencimento < hoje)
        return QColor(255, 0, 0);
    return {};
}

QColor CorChequeHistorico(const QString& status)
{
    if (status == QStringLiteral("Devolvido"))
        return QColor(255, 0, 0);
    if (status == QStringLiteral("Depósito"))
        return QColor(0, 0, 255);
    return QColor(0, 0, 0);
}

SituacaoPedidoHistorico CalcularSituacaoPedido(const QString& statusPedido, double quantidade,
                                               double quantidadeFaturada, double totalPedido, double totalFaturado)
{
    if (statusPedido == QStringLiteral("Cancelado"))
        return {QStringLiteral("Cancelado"), os::roundHalfAway(totalPedido, 2)};
    if (quantidade > quantidadeFaturada)
        return {statusPedido, os::roundHalfAway(totalPedido - totalFaturado, 2)};
    return {QStringLiteral("Faturado"), os::roundHalfAway(totalPedido, 2)};
}

QString JuntarNumerosPedido(const QStringList& numeros)
{
    QStringList distintos;
    for (const QString& n : numeros) {
        const QString t = n.trimmed();
        if (!t.isEmpty() && !distintos.contains(t))
            distintos << t;
    }
    return distintos.join(QLatin1Char('/'));
}

namespace {
const QHash<QString, QString>& ordensTitulosHistorico()
{
    static const QHash<QString, QString> ordens{
        {QStringLiteral("DOCUMENTO"), QStringLiteral("ORDER BY EMPRESA, DOCUMENTO, NUMERO, SERIE, SEQ")},
        {QStringLiteral("NUMERO"), QStringLiteral("ORDER BY EMPRESA, NUMERO, DOCUMENTO, SERIE, SEQ")},
        {QStringLiteral("SEQ"), QStringLiteral("ORDER BY EMPRESA, SEQ, DOCUMENTO, NUMERO, SERIE")},
        {QStringLiteral("VENCIMENTO"), OrdemTitulosInicial},
        {QStringLiteral("VALOR"), QStringLiteral("ORDER BY EMPRESA, VALOR, DOCUMENTO, NUMERO, SERIE, SEQ")},
        {QStringLiteral("DATA_RECEBIMENTO"),
         QStringLiteral("ORDER BY EMPRESA, DATA_RECEBIMENTO DESC, DOCUMENTO, NUMERO, SERIE, SEQ")},
    };
    return ordens;
}
} // namespace

QString OrdemTitulosHistorico(const QString& campo, const QString& atual)
{
    return ordensTitulosHistorico().value(campo, atual);
}

QString CampoOrdemTitulosHistorico(const QString& ordem)
{
    return ordensTitulosHistorico().key(ordem);
}

namespace {
QString digitosCnpjHistorico(const QString& texto)
{
    QString d;
    for (const QChar c : texto)
        if (c.isDigit())
            d += c;
    return d;
}
} // namespace

QList<int> EmpresasHistoricoCliente(db::Transaction& tr, int empresa, int cliente, bool multiEmpresa)
{
    QList<int> empresas{empresa};
    if (!multiEmpresa)
        return empresas;
    db::Query q(tr, QStringLiteral("SELECT EMPRESA, CNPJ_CPF FROM CLIENTE WHERE CADASTRO = :CLIENTE ORDER BY EMPRESA"));
    q.setInt(QStringLiteral("CLIENTE"), cliente);
    q.open();
    QString proprio;
    if (q.locate(QStringLiteral("EMPRESA"), empresa))
        proprio = digitosCnpjHistorico(q.field(QStringLiteral("CNPJ_CPF")).asString());
    if (proprio.isEmpty())
        return empresas;
    for (q.first(); !q.eof(); q.next()) {
        const int outra = q.field(QStringLiteral("EMPRESA")).asInt();
        if (outra != empresa && digitosCnpjHistorico(q.field(QStringLiteral("CNPJ_CPF")).asString()) == proprio)
            empresas << outra;
    }
    return empresas;
}

QString CondicaoEmpresasHistorico(const QString& coluna, const QList<int>& empresas)
{
    QStringList nomes;
    for (int i = 0; i < empresas.size(); ++i)
        nomes << QStringLiteral(":EMPRESA_%1").arg(i);
    return QStringLiteral(" AND %1 IN (%2)").arg(coluna, nomes.join(QStringLiteral(", ")));
}

namespace {

// Whether the person may see the document's company in the history, and
// open the document's screen there when it edits.
bool podeAbrirNaEmpresa(const DocumentoHistorico& d, const QString& telaHistorico)
{
    bool pode = false;
    {
        db::Transaction tr(dm->Interbase);
        pode = PrivilegioTelaEmpresa(tr, d.empresa, telaHistorico) &&
               (!d.editavel || PrivilegioTelaEmpresa(tr, d.empresa, NomeFormulario(d.classe)));
        tr.commit();
    }
    if (!pode)
        MensagemAtencao(QStringLiteral("Usuário sem Privilégio para Consultar os Documentos da Empresa %1. Verifique...")
                            .arg(d.empresa));
    return pode;
}

} // namespace

bool AbrirDocumentoHistorico(const DocumentoHistorico& d, int empresaInicial, const QString& telaHistorico,
                             const QString& tituloChamador)
{
    if (empresaInicial == 0)
        empresaInicial = EmpresaAtual;
    if ((d.empresa != empresaInicial || (d.editavel && d.empresa != EmpresaDoLogin())) &&
        !podeAbrirNaEmpresa(d, telaHistorico))
        return false;
    // A screen that edits in another company than the login's opens as the
    // person's own user there, proven by his password before the company
    // changes.
    const AberturaNaEmpresa abertura(d.empresa, d.classe, d.editavel);
    if (!abertura)
        return false;
    // The row's company becomes current and stays so while the history is
    // open; closing the history gives back the company it was opened in.
    MudarEmpresaAtual(d.empresa);
    const int clienteAnterior = ClienteAtual;
    NumeroDocumento = d.numero;
    SerieDocumento = d.serie;
    SerieDocumentoInformada = d.serieInformada;
    TipoDocumento = d.tipo;
    SequenciaDocumento = d.sequencia;
    if (d.cliente)
        ClienteAtual = d.cliente;
    if (d.fornecedor)
        FornecedorAtual = d.fornecedor;
    {
        RestaurarTelaAtiva restaurar{tituloChamador};
        abertura.abrir();
    }
    SerieDocumentoInformada = false;
    ClienteAtual = clienteAnterior;
    return true;
}

void ConsultarHistoricoAutomatico(int cliente, const QString& tituloChamador)
{
    if (cliente <= 0 || !ParametroAtivo(QStringLiteral("CONSULTAR_HISTORICO_CLIENTE")))
        return;
    const int clienteAnterior = ClienteAtual;
    ConsultaHistoricoAutomatica = true;
    ClienteAtual = cliente;
    {
        RestaurarTelaAtiva restaurar{tituloChamador};
        AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
    }
    ConsultaHistoricoAutomatica = false;
    ClienteAtual = clienteAnterior;
}
