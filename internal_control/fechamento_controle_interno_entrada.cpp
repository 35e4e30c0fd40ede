#include "internal_control/fechamento_controle_interno_entrada.h"

#include "payables/exclusao_titulos_pagar.h"
#include "treasury/titulos_pagar.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/relogio.h"
#include "services/repeticao.h"

namespace fechamento_entrada_ci {

using namespace regras_entrada_ci;

ErroFechamentoEntrada::ErroFechamentoEntrada(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}

namespace {

struct Cabecalho {
    int numero = 0, nota = 0, fornecedor = 0, centroCusto = 0, situacaoTitulo = 0;
    QString serie, status, observacao, planoContas, nomeFornecedor;
    QDate recebimento;
    CabecalhoFechamento valores;
};

Cabecalho lerCabecalho(db::Transaction& tr, int numero)
{
    db::Query q(tr, QStringLiteral(
                        "SELECT N.NOTA, N.SERIE, N.FORNECEDOR, N.STATUS, N.OBSERVACAO, N.PLANO_CONTAS, N.CENTRO_CUSTO, "
                        "N.SITUACAO_TITULO, N.RECEBIMENTO, N.BASE_ICMS, N.VALOR_ICMS, N.VALOR_IPI, "
                        "N.VALOR_SUBSTITUICAO, N.TOTAL_PRODUTO, N.TOTAL, N.VALOR_FRETE, N.VALOR_DESPESA, "
                        "N.VALOR_DESCONTO, F.NOME FROM CONTROLE_INTERNO_ENTRADA N LEFT JOIN FORNECEDOR F ON "
                        "F.EMPRESA = N.EMPRESA AND F.CADASTRO = N.FORNECEDOR WHERE N.EMPRESA = :E AND N.NUMERO = :N"));
    q.setInt("E", EmpresaAtual);
    q.setInt("N", numero);
    q.open();
    if (q.isEmpty())
        throw ErroFechamentoEntrada(QStringLiteral("Nota Fiscal de Compra não Informado ou Inexistente. Verifique..."));
    Cabecalho h;
    h.numero = numero;
    h.nota = q.field(0).asInt();
    h.serie = q.field(1).asString();
    h.fornecedor = q.field(2).asInt();
    h.status = q.field(3).asString();
    h.observacao = q.field(4).asString();
    h.planoContas = q.field(5).asString();
    h.centroCusto = q.field(6).asInt();
    h.situacaoTitulo = q.field(7).asInt();
    h.recebimento = q.field(8).isNull() ? QDate() : q.field(8).asDateTime().date();
    h.valores = {q.field(9).asDouble(),  q.field(10).asDouble(), q.field(11).asDouble(), q.field(12).asDouble(),
                 q.field(13).asDouble(), q.field(14).asDouble(), q.field(15).asDouble(), q.field(16).asDouble(),
                 q.field(17).asDouble()};
    h.nomeFornecedor = q.field(18).asString();
    return h;
}

QString registro(int numero) { return QStringLiteral("Controle Interno de Entrada %1").arg(numero); }

// Held until the act is committed: what it reads of the header and its lines
// (status, totals, supplier and number of the titles) is what it acts on; a
// station saving the header or a line meanwhile waits for it.
void travarCabecalho(db::Transaction& tr, int numero)
{
    repeticao::abrirComTrava(
        tr, QStringLiteral("SELECT STATUS FROM CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N"),
        [numero](db::Query& q) {
            q.setInt("E", EmpresaAtual);
            q.setInt("N", numero);
        },
        registro(numero));
}

struct Linha {
    int seq = 0, materiaPrima = 0, pedido = 0, seqPedido = 0;
    QString descricao, conferido, natureza;
    double icms = 0, ipi = 0, total = 0;
};

std::vector<Linha> lerLinhas(db::Transaction& tr, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT SEQ, MATERIA_PRIMA, NUMERO_PEDIDO, SEQ_PEDIDO, DESCRICAO, ITEM_CONFERIDO, "
                                   "NATUREZA_OPERACAO, VALOR_ICMS, VALOR_IPI, TOTAL FROM IT_CONTROLE_INTERNO_ENTRADA "
                                   "WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ"));
    q.setInt("E", EmpresaAtual);
    q.setInt("N", numero);
    std::vector<Linha> v;
    for (q.open(); !q.eof(); q.next())
        v.push_back({q.field(0).asInt(), q.field(1).asInt(), q.field(2).asInt(), q.field(3).asInt(),
                     q.field(4).asString(), q.field(5).asString(), q.field(6).asString(), q.field(7).asDouble(),
                     q.field(8).asDouble(), q.field(9).asDouble()});
    return v;
}

std::vector<ParcelaEntrada> lerParcelas(db::Transaction& tr, int numero, std::vector<int>* dias = nullptr)
{
    db::Query q(tr, QStringLiteral("SELECT SEQ, EMISSAO, VENCIMENTO, VALOR, DOCUMENTO, DIAS FROM "
                                   "IT_CONTROLE_INTERNO_ENTRADA_VEN WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ"));
    q.setInt("E", EmpresaAtual);
    q.setInt("N", numero);
    std::vector<ParcelaEntrada> v;
    for (q.open(); !q.eof(); q.next()) {
        v.push_back({q.field(0).asInt(), q.field(1).isNull() ? QDate() : q.field(1).asDateTime().date(),
                     q.field(2).isNull() ? QDate() : q.field(2).asDateTime().date(), q.field(3).asDouble(),
                     q.field(4).asString()});
        if (dias)
            dias->push_back(q.field(5).asInt());
    }
    return v;
}

QList<ChaveTituloPagar> titulos(db::Transaction& tr, const Cabecalho& h)
{
    db::Query q(tr, QStringLiteral("SELECT SEQ FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'CE' AND FORNECEDOR = :F "
                                   "AND NUMERO = :N AND SERIE = :S ORDER BY SEQ"));
    q.setInt("E", EmpresaAtual);
    q.setInt("F", h.fornecedor);
    q.setInt("N", h.nota);
    q.setString("S", h.serie);
    QList<ChaveTituloPagar> v;
    for (q.open(); !q.eof(); q.next())
        v << ChaveTituloPagar{QStringLiteral("CE"), h.fornecedor, h.nota, h.serie, q.field(0).asInt()};
    return v;
}

// A guarded status change: another station that changed it first wins.
void mudarStatus(db::Transaction& tr, int numero, const QString& de, const QString& para, bool zerarBaseIpi)
{
    db::Query u(tr, QStringLiteral("UPDATE CONTROLE_INTERNO_ENTRADA SET STATUS = :P, USUARIO_SISTEMA = :U, "
                                   "PERCENTUAL_REDUCAO_ICMS = 0%1 WHERE EMPRESA = :E AND NUMERO = :N AND STATUS = :D")
                        .arg(zerarBaseIpi ? QStringLiteral(", BASE_IPI = 0") : QString()));
    u.setString("P", para);
    u.setInt("U", UsuarioAtual);
    u.setInt("E", EmpresaAtual);
    u.setInt("N", numero);
    u.setString("D", de);
    if (u.execute() != 1)
        throw ErroFechamentoEntrada(MensagemAlterado);
}

void passo(const char* nome)
{
    if (itens_entrada_ci::PassoTesteLinhaEntrada)
        itens_entrada_ci::PassoTesteLinhaEntrada(QString::fromLatin1(nome));
}

} // namespace

ConferenciaFechamento ConferirFechamentoEntrada(db::Transaction& tr, int numero)
{
    const Cabecalho h = lerCabecalho(tr, numero);
    ConferenciaFechamento c;
    c.status = h.status;
    ItensFechamento somas;
    for (const Linha& l : lerLinhas(tr, numero)) {
        if (l.pedido > 0 && l.seqPedido > 0)
            c.pedido = l.pedido;
        if (l.conferido == QLatin1String("1") && c.itemNaoConferido.isEmpty())
            c.itemNaoConferido = QStringLiteral("O Item %1 - %2\nNão foi Conferido. Verifique...")
                                     .arg(l.materiaPrima)
                                     .arg(l.descricao);
        db::Query n(tr, QStringLiteral("SELECT GERA_DUPLICATA FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND "
                                       "CADASTRO = :C"));
        n.setInt("E", EmpresaAtual);
        n.setString("C", l.natureza.trimmed());
        n.open();
        if (!n.isEmpty() && n.field(0).asString() == QLatin1String("2"))
            c.geraDuplicata = true;
        somas.icms += l.icms;
        somas.ipi += l.ipi;
        somas.total += l.total;
    }
    somas = {os::roundMoney(somas.icms), os::roundMoney(somas.ipi), os::roundMoney(somas.total)};
    c.totais = ConferirTotaisFechamento(h.valores, somas);

    std::vector<int> dias;
    double soma = 0;
    for (const ParcelaEntrada& p : lerParcelas(tr, numero, &dias))
        soma += p.valor;
    if (c.pedido > 0) {
        QStringList colunas{QStringLiteral("VALOR_FRETE")};
        for (const char* d : ColunasDiasPedido())
            colunas << QLatin1String(d);
        db::Query p(tr, QStringLiteral("SELECT %1 FROM PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = :N")
                            .arg(colunas.join(QStringLiteral(", "))));
        p.setInt("E", EmpresaAtual);
        p.setInt("N", c.pedido);
        p.open();
        if (!p.isEmpty()) {
            c.freteDiferente = os::roundMoney(p.field(0).asDouble()) != os::roundMoney(h.valores.valorFrete);
            std::array<std::optional<int>, 10> diasPedido;
            for (int i = 0; i < 10; ++i)
                if (!p.field(i + 1).isNull())
                    diasPedido[static_cast<size_t>(i)] = p.field(i + 1).asInt();
            c.vencimentoDiferente = DivergenciaDiasPedido(dias, diasPedido);
        }
    }
    c.vencimentos = ConferirVencimentosFechamento(soma, h.valores.total, c.geraDuplicata);
    return c;
}

int FecharControleEntrada(db::Transaction& tr, int numero, const OpcoesFechamento& opcoes)
{
    int escritos = 0;
    repeticao::repetirComCommit(tr, registro(numero), [&] {
        escritos = 0;
        travarCabecalho(tr, numero);
        const Cabecalho h = lerCabecalho(tr, numero);
        if (h.status != QStringLiteral("Pendente") && h.status != QStringLiteral("Aberto"))
            throw ErroFechamentoEntrada(
                QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal...").arg(h.status));
        if (opcoes.conferido && ConferirFechamentoEntrada(tr, numero) != *opcoes.conferido)
            throw ErroFechamentoEntrada(MensagemAlterado);
        const std::vector<Linha> linhas = lerLinhas(tr, numero);
        passo("cabecalho");
        std::vector<double> totais;
        for (const Linha& l : linhas)
            totais.push_back(l.total);
        const std::vector<RateioItem> rateio =
            RatearFechamento(h.valores.valorFrete, h.valores.valorDespesa, h.valores.valorDesconto,
                             h.valores.totalProduto, totais);
        for (size_t i = 0; i < linhas.size(); ++i)
            itens_entrada_ci::GravarLinhaEntradaNaTransacao(
                tr, EmpresaAtual, numero,
                {{"SEQ", linhas[i].seq},
                 {"VALOR_FRETE_RATEADO", rateio[i].frete},
                 {"VALOR_DESPESA_RATEADO", rateio[i].despesa},
                 {"VALOR_DESCONTO_RATEADO", rateio[i].desconto}},
                opcoes.postagens, false);
        if (h.status == QStringLiteral("Pendente")) {
            const QString hora = AgoraEstacao().time().toString(QStringLiteral("hh:mm"));
            for (const TituloEntrada& t : TitulosFechamento(lerParcelas(tr, numero), h.nota, opcoes.informaDocumento)) {
                passo("titulo");
                TituloPagarNovo n;
                n.empresa = EmpresaAtual;
                n.chave = {QStringLiteral("CE"), h.fornecedor, h.nota, h.serie, t.seq};
                n.emissao = t.emissao;
                n.hora = hora;
                n.vencimento = t.vencimento;
                n.dias = t.dias;
                n.valor = t.valor;
                n.referencia = t.referencia;
                n.observacao = h.observacao;
                n.planoContas = h.planoContas;
                n.situacaoTitulo = h.situacaoTitulo;
                n.centroCusto = h.centroCusto;
                InserirTituloPagar(tr, n);
                ++escritos;
            }
        }
        mudarStatus(tr, numero, h.status, QStringLiteral("Lançada"), true);
    });
    return escritos;
}

QString ReabrirControleEntrada(db::Transaction& tr, int numero)
{
    QString novo;
    // No lock: the status change below is guarded, and a closed document's
    // header and lines take no change.
    repeticao::repetirComCommit(tr, registro(numero), [&] {
        const Cabecalho h = lerCabecalho(tr, numero);
        if (h.status != QStringLiteral("Lançada"))
            throw ErroFechamentoEntrada(
                QStringLiteral("Nota Fiscal com Status \"%1\". Impossível Reabrir a Referida Nota Fiscal.").arg(h.status));
        // Counted under the titles' lock: a payment another station makes
        // meanwhile waits, or is counted and keeps the titles.
        const QList<ChaveTituloPagar> chaves = titulos(tr, h);
        if (PagamentosTitulosPagarTravados(tr, chaves) == 0) {
            if (!chaves.isEmpty())
                ExcluirTitulosPagar(tr, chaves);
            novo = QStringLiteral("Pendente");
        } else {
            novo = QStringLiteral("Aberto");
        }
        mudarStatus(tr, numero, h.status, novo, false);
    });
    return novo;
}

SituacaoExclusaoEntrada SituacaoExclusaoControleEntrada(db::Transaction& tr, int numero)
{
    const Cabecalho h = lerCabecalho(tr, numero);
    const QList<ChaveTituloPagar> chaves = titulos(tr, h);
    SituacaoExclusaoEntrada s;
    s.titulos = !chaves.isEmpty();
    const SituacaoExclusaoPagar p = SituacaoExclusaoTitulosPagar(tr, chaves, false);
    s.pagamentos = p.itens;
    if (p.chequesEmitidos > 1)
        s.recusa = QStringLiteral("A Referida Compra de Produto foi Pago com %1 Cheques Emitidos. Impossível Excluir o "
                                  "Registro")
                       .arg(p.chequesEmitidos);
    else if (p.chequeEmDiversosTitulos)
        s.recusa = QStringLiteral("A Referida Compra de Produto possuí um Cheque que foi Pago em Diversos Títulos. "
                                  "Impossível Excluir o Registro");
    else
        s.recusa = p.recusa;
    s.pergunta = s.pagamentos == 0
                     ? QStringLiteral("Confirma a exclusão permanente do registro?")
                     : QStringLiteral("A Referida Nota Fiscal de Entrada possui Títulos que já foram Pagos Parcialmente "
                                      "ou Integralmente.\nConfirma a exclusão permanente da Compra de Produto com os "
                                      "Títulos e seus Pagamentos ?");
    return s;
}

QList<RegistroLogEntrada> ExcluirControleEntrada(db::Transaction& tr, int numero,
                                                 const itens_entrada_ci::ParametrosControleEntrada& par,
                                                 std::optional<int> pagamentosLidos)
{
    QList<RegistroLogEntrada> logs;
    repeticao::repetirComCommit(tr, registro(numero), [&] {
        logs.clear();
        travarCabecalho(tr, numero);
        if (pagamentosLidos
            && PagamentosTitulosPagarTravados(tr, titulos(tr, lerCabecalho(tr, numero))) != *pagamentosLidos)
            throw ErroFechamentoEntrada(MensagemAlterado);
        const SituacaoExclusaoEntrada s = SituacaoExclusaoControleEntrada(tr, numero);
        if (!s.recusa.isEmpty())
            throw ErroFechamentoEntrada(s.recusa);
        const Cabecalho h = lerCabecalho(tr, numero);
        const std::vector<Linha> linhas = lerLinhas(tr, numero);
        passo("linhas");
        for (const Linha& l : linhas)
            itens_entrada_ci::ExcluirLinhaEntradaNaTransacao(tr, EmpresaAtual, numero, l.seq, par, false);
        const QList<ChaveTituloPagar> chaves = titulos(tr, h);
        if (!chaves.isEmpty()) {
            passo("titulos");
            ExcluirTitulosPagar(tr, chaves);
        }
        // Told whether the document had titles or not.
        logs << RegistroLogEntrada{QStringLiteral("Doc..: CE Fornecedor..: %1 Numero..: %2 Serie..: %3")
                                       .arg(h.fornecedor)
                                       .arg(h.nota)
                                       .arg(h.serie),
                                   QStringLiteral("Exclusão dos Títulos"), QStringLiteral("Exclusão")};
        for (const char* tabela : {"IT_CONTROLE_INTERNO_ENTRADA_VEN", "CONTROLE_INTERNO_ENTRADA"}) {
            db::Query d(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :E AND NUMERO = :N").arg(QLatin1String(tabela)));
            d.setInt("E", EmpresaAtual);
            d.setInt("N", numero);
            d.execute();
        }
        logs << RegistroLogEntrada{QStringLiteral("Numero..: %1 Nota..: %2 / %3 Recto..: %4")
                                       .arg(numero)
                                       .arg(h.nota)
                                       .arg(h.serie, h.recebimento.toString(QStringLiteral("dd/MM/yyyy"))),
                                   QStringLiteral("%1 ( %2 )").arg(h.nomeFornecedor).arg(h.fornecedor),
                                   QStringLiteral("Exclusão")};
    });
    return logs;
}

} // namespace fechamento_entrada_ci
