#include "stock/itens_requisicao.h"

#include "services/funcoes_texto.h"
#include "services/lancamento_estoque.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QMap>

#include <algorithm>
#include <vector>

namespace {

QDateTime agoraRequisicao(const std::function<QDateTime()>& agora)
{
    return agora ? agora() : AgoraEstacao();
}

// ---- The checks, in their order -----------------------------------------------

struct RegraConferencia {
    bool (*recusa)(const ConferenciaItemRequisicao&);
    QString (*mensagem)(const ConferenciaItemRequisicao&);
};

QString textoFixo(const char* texto)
{
    return QString::fromUtf8(texto);
}

const RegraConferencia regrasConferencia[] = {
    {[](const ConferenciaItemRequisicao& c) { return os::roundHalfAway(c.quantidade, 3) <= 0; },
     [](const ConferenciaItemRequisicao&) {
         return textoFixo("Quantidade do Material não Informado ou Inválido. Verifique...");
     }},
    {[](const ConferenciaItemRequisicao& c) { return c.exigeCentroCusto && !c.centroCustoExiste; },
     [](const ConferenciaItemRequisicao&) { return textoFixo("Centro de Custo do Material não Informado. Verifique..."); }},
    {[](const ConferenciaItemRequisicao& c) { return c.exigePlanoContas && !c.planoContasExiste; },
     [](const ConferenciaItemRequisicao&) { return textoFixo("Plano de Contas do Material não Informado. Verifique..."); }},
    {[](const ConferenciaItemRequisicao& c) { return c.exigeFuncionario && !c.funcionarioExiste; },
     [](const ConferenciaItemRequisicao&) { return textoFixo("Funcionário do Material não Informado. Verifique..."); }},
    // The projected balance, whatever the material's stock control: a kept
    // material counts only its rise, a new or replaced one its whole quantity.
    {[](const ConferenciaItemRequisicao& c) {
         if (!c.verificaSaldo)
             return false;
         const double tirado = c.mesmoMaterial ? c.quantidade - c.quantidadeAnterior : c.quantidade;
         return os::roundHalfAway(c.saldo - tirado, 3) < 0;
     },
     [](const ConferenciaItemRequisicao& c) {
         return textoFixo("Estoque insuficiente...") + ObterQuebraLinhaDupla() + textoFixo("O Material ") + c.descricao +
                textoFixo(" ficará com saldo negativo. Verifique...");
     }},
};

bool existeCadastroRequisicao(db::Transaction& tr, const char* tabela, int empresa, const QVariant& codigo, bool texto = false)
{
    if (texto ? codigo.toString().trimmed().isEmpty() : codigo.toInt() <= 0)
        return false;
    db::Query q(tr, QStringLiteral("SELECT 1 FROM %1 WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO")
                        .arg(QString::fromLatin1(tabela)));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    if (texto)
        q.setString(QStringLiteral("CADASTRO"), codigo.toString().trimmed());
    else
        q.setInt(QStringLiteral("CADASTRO"), codigo.toInt());
    q.open();
    return !q.isEmpty();
}

// ---- The production order ------------------------------------------------------

struct ItemOrdem {
    int empresa = 0;
    int numero = 0; // the requisition
    int seq = 0;
    int ordem = 0;
};

// The order's row locked: its lines change under one station at a time.
bool travarOrdem(db::Transaction& tr, const ItemOrdem& i)
{
    auto q = repeticao::abrirComTrava(
        tr, QStringLiteral("SELECT NUMERO FROM ORDEM_PRODUCAO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"),
        [&](db::Query& p) {
            p.setInt(QStringLiteral("EMPRESA"), i.empresa);
            p.setInt(QStringLiteral("NUMERO"), i.ordem);
        },
        QStringLiteral("ORDEM_PRODUCAO %1").arg(i.ordem));
    return !q->isEmpty();
}

struct LinhaOrdem {
    int seq = 0;
    double total = 0, baixada = 0;
};

std::vector<LinhaOrdem> linhasOrdem(db::Transaction& tr, const ItemOrdem& i, int material)
{
    db::Query q(tr, QStringLiteral("SELECT SEQ, QUANTIDADE_TOTAL, QUANTIDADE_BAIXADA FROM IT_ORDEM_PRODUCAO "
                                   "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND PRODUTO = :PRODUTO ORDER BY SEQ"));
    q.setInt(QStringLiteral("EMPRESA"), i.empresa);
    q.setInt(QStringLiteral("NUMERO"), i.ordem);
    q.setInt(QStringLiteral("PRODUTO"), material);
    q.open();
    std::vector<LinhaOrdem> r;
    for (q.first(); !q.eof(); q.next())
        r.push_back({q.field(QStringLiteral("SEQ")).asInt(), q.field(QStringLiteral("QUANTIDADE_TOTAL")).asDouble(),
                     q.field(QStringLiteral("QUANTIDADE_BAIXADA")).asDouble()});
    return r;
}

void gravarLinhaOrdem(db::Transaction& tr, const ItemOrdem& i, int seqOrdem, double baixada)
{
    db::Query u(tr, QStringLiteral("UPDATE IT_ORDEM_PRODUCAO SET QUANTIDADE_BAIXADA = :BAIXADA WHERE EMPRESA = :EMPRESA "
                                   "AND NUMERO = :NUMERO AND SEQ = :SEQ"));
    u.setDouble(QStringLiteral("BAIXADA"), os::roundHalfAway(baixada, 4));
    u.setInt(QStringLiteral("EMPRESA"), i.empresa);
    u.setInt(QStringLiteral("NUMERO"), i.ordem);
    u.setInt(QStringLiteral("SEQ"), seqOrdem);
    u.execute();
}

// What the item has written off, per order line.
QMap<int, double> baixasItem(db::Transaction& tr, const ItemOrdem& i)
{
    db::Query q(tr, QStringLiteral("SELECT SEQ_ORDEM, QUANTIDADE FROM IT_REQUISICAO_MATERIAL_BAIXA WHERE EMPRESA = "
                                   ":EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ"));
    q.setInt(QStringLiteral("EMPRESA"), i.empresa);
    q.setInt(QStringLiteral("NUMERO"), i.numero);
    q.setInt(QStringLiteral("SEQ"), i.seq);
    q.open();
    QMap<int, double> r;
    for (q.first(); !q.eof(); q.next())
        r.insert(q.field(0).asInt(), q.field(QStringLiteral("QUANTIDADE")).asDouble());
    return r;
}

void gravarBaixaItem(db::Transaction& tr, const ItemOrdem& i, int seqOrdem, double anterior, double quantidade)
{
    quantidade = os::roundHalfAway(quantidade, 4);
    QString sql;
    if (quantidade <= 0)
        sql = QStringLiteral("DELETE FROM IT_REQUISICAO_MATERIAL_BAIXA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                             "AND SEQ = :SEQ AND SEQ_ORDEM = :SEQ_ORDEM");
    else if (anterior > 0)
        sql = QStringLiteral("UPDATE IT_REQUISICAO_MATERIAL_BAIXA SET QUANTIDADE = :QUANTIDADE WHERE EMPRESA = :EMPRESA "
                             "AND NUMERO = :NUMERO AND SEQ = :SEQ AND SEQ_ORDEM = :SEQ_ORDEM");
    else
        sql = QStringLiteral("INSERT INTO IT_REQUISICAO_MATERIAL_BAIXA (EMPRESA, NUMERO, SEQ, SEQ_ORDEM, QUANTIDADE) "
                             "VALUES (:EMPRESA, :NUMERO, :SEQ, :SEQ_ORDEM, :QUANTIDADE)");
    db::Query q(tr, sql);
    q.setInt(QStringLiteral("EMPRESA"), i.empresa);
    q.setInt(QStringLiteral("NUMERO"), i.numero);
    q.setInt(QStringLiteral("SEQ"), i.seq);
    q.setInt(QStringLiteral("SEQ_ORDEM"), seqOrdem);
    if (quantidade > 0)
        q.setDouble(QStringLiteral("QUANTIDADE"), quantidade);
    q.execute();
}

// Writes off r of the material on the first lines with a remainder.
void baixar(db::Transaction& tr, const ItemOrdem& i, int material, double r, QMap<int, double>& baixas,
            QStringList& avisos)
{
    r = os::roundHalfAway(r, 4);
    for (const LinhaOrdem& l : linhasOrdem(tr, i, material)) {
        if (r <= 0)
            break;
        const double resto = os::roundHalfAway(l.total - l.baixada, 4);
        if (resto <= 0)
            continue;
        const double x = std::min(resto, r);
        gravarLinhaOrdem(tr, i, l.seq, l.baixada + x);
        const double anterior = baixas.value(l.seq);
        gravarBaixaItem(tr, i, l.seq, anterior, anterior + x);
        baixas[l.seq] = os::roundHalfAway(anterior + x, 4);
        r = os::roundHalfAway(r - x, 4);
    }
    if (r > 0)
        avisos << MensagemSemSaldoOrdem;
}

// Gives back r of what the item wrote off, from its last lines backwards.
void devolver(db::Transaction& tr, const ItemOrdem& i, double r, QMap<int, double>& baixas, QStringList& avisos)
{
    r = os::roundHalfAway(r, 4);
    const QList<int> seqs = baixas.keys();
    bool faltou = false;
    for (auto it = seqs.crbegin(); it != seqs.crend() && r > 0; ++it) {
        const double registrado = baixas.value(*it);
        const double y = std::min(registrado, r);
        db::Query l(tr, QStringLiteral("SELECT QUANTIDADE_BAIXADA FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :EMPRESA AND "
                                       "NUMERO = :NUMERO AND SEQ = :SEQ"));
        l.setInt(QStringLiteral("EMPRESA"), i.empresa);
        l.setInt(QStringLiteral("NUMERO"), i.ordem);
        l.setInt(QStringLiteral("SEQ"), *it);
        l.open();
        if (l.isEmpty())
            faltou = true; // the line is gone: nothing of it to give back
        else
            gravarLinhaOrdem(tr, i, *it, std::max(0.0, l.field(QStringLiteral("QUANTIDADE_BAIXADA")).asDouble() - y));
        l.close();
        gravarBaixaItem(tr, i, *it, registrado, registrado - y);
        baixas[*it] = os::roundHalfAway(registrado - y, 4);
        if (baixas[*it] <= 0)
            baixas.remove(*it);
        r = os::roundHalfAway(r - y, 4);
    }
    if (faltou || r > 0)
        avisos << MensagemSemBaixaOrdem;
}

double somaBaixas(const QMap<int, double>& baixas)
{
    double s = 0;
    for (double v : baixas)
        s += v;
    return os::roundHalfAway(s, 4);
}

void atualizarStatusOrdem(db::Transaction& tr, const ItemOrdem& i)
{
    db::Query o(tr, QStringLiteral(
                        "SELECT O.QUANTIDADE, O.QUANTIDADE_PRODUZIDA, "
                        "(SELECT COALESCE(SUM(L.QUANTIDADE_TOTAL), 0) FROM IT_ORDEM_PRODUCAO L WHERE L.EMPRESA = O.EMPRESA "
                        "AND L.NUMERO = O.NUMERO) AS TOTAL_LINHAS, "
                        "(SELECT COALESCE(SUM(L.QUANTIDADE_BAIXADA), 0) FROM IT_ORDEM_PRODUCAO L WHERE L.EMPRESA = "
                        "O.EMPRESA AND L.NUMERO = O.NUMERO) AS BAIXADO_LINHAS "
                        "FROM ORDEM_PRODUCAO O WHERE O.EMPRESA = :EMPRESA AND O.NUMERO = :NUMERO"));
    o.setInt(QStringLiteral("EMPRESA"), i.empresa);
    o.setInt(QStringLiteral("NUMERO"), i.ordem);
    o.open();
    if (o.isEmpty())
        return;
    const QString status =
        StatusOrdemProducaoRequisicao(o.field(QStringLiteral("QUANTIDADE")).asDouble(),
                                      o.field(QStringLiteral("QUANTIDADE_PRODUZIDA")).asDouble(),
                                      o.field(QStringLiteral("TOTAL_LINHAS")).asDouble(),
                                      o.field(QStringLiteral("BAIXADO_LINHAS")).asDouble());
    o.close();
    // A closed order (its products already left stock) keeps its status.
    db::Query u(tr, QStringLiteral("UPDATE ORDEM_PRODUCAO SET STATUS = :STATUS WHERE EMPRESA = :EMPRESA AND "
                                   "NUMERO = :NUMERO AND COALESCE(STATUS, '') <> 'Fechada'"));
    u.setString(QStringLiteral("STATUS"), status);
    u.setInt(QStringLiteral("EMPRESA"), i.empresa);
    u.setInt(QStringLiteral("NUMERO"), i.ordem);
    u.execute();
}

ItemOrdem itemOrdem(const ItemMovimento& item, int ordem)
{
    return {item.empresa, item.numero, item.seq, ordem};
}

// The write-off of a stored item brought to its values.
void acompanharOrdem(db::Transaction& tr, const ItemMovimento& item, QStringList& avisos)
{
    const int ordem = item.inteiroDe(QStringLiteral("NUMERO_ORDEM_PRODUCAO"));
    if (ordem <= 0)
        return;
    const ItemOrdem i = itemOrdem(item, ordem);
    if (!travarOrdem(tr, i))
        return;
    const int material = item.inteiroDe(QStringLiteral("MATERIA_PRIMA"));
    const double quantidade = os::roundHalfAway(item.numeroDe(QStringLiteral("QUANTIDADE")), 4);
    QMap<int, double> baixas = baixasItem(tr, i);
    const int materialAnterior = item.novo ? 0 : item.inteiroAnterior(QStringLiteral("MATERIA_PRIMA"));
    const double anterior = item.novo ? 0.0 : os::roundHalfAway(item.anterior(QStringLiteral("QUANTIDADE")), 4);
    bool mexeu = false;
    if (!item.novo && materialAnterior != material) {
        if (somaBaixas(baixas) > 0)
            devolver(tr, i, somaBaixas(baixas), baixas, avisos);
        baixar(tr, i, material, quantidade, baixas, avisos);
        mexeu = true;
    } else if (quantidade > anterior) {
        baixar(tr, i, material, quantidade - anterior, baixas, avisos);
        mexeu = true;
    } else if (somaBaixas(baixas) > quantidade) {
        devolver(tr, i, somaBaixas(baixas) - quantidade, baixas, avisos);
        mexeu = true;
    }
    if (mexeu)
        atualizarStatusOrdem(tr, i);
}

// Everything a stored item wrote off given back.
void devolverTudo(db::Transaction& tr, const ItemMovimento& guardado, QStringList& avisos)
{
    const int ordem = guardado.inteiroAnterior(QStringLiteral("NUMERO_ORDEM_PRODUCAO"));
    const ItemOrdem i = itemOrdem(guardado, ordem);
    if (ordem > 0 && travarOrdem(tr, i)) {
        QMap<int, double> baixas = baixasItem(tr, i);
        if (somaBaixas(baixas) > 0) {
            devolver(tr, i, somaBaixas(baixas), baixas, avisos);
            atualizarStatusOrdem(tr, i);
        }
    }
    db::Query d(tr, QStringLiteral("DELETE FROM IT_REQUISICAO_MATERIAL_BAIXA WHERE EMPRESA = :EMPRESA AND NUMERO = "
                                   ":NUMERO AND SEQ = :SEQ"));
    d.setInt(QStringLiteral("EMPRESA"), i.empresa);
    d.setInt(QStringLiteral("NUMERO"), i.numero);
    d.setInt(QStringLiteral("SEQ"), i.seq);
    d.execute();
}

struct MaterialTravado {
    bool existeCadastroRequisicao = false;
    double saldo = 0;
};

MaterialTravado travarMaterial(db::Transaction& tr, int empresa, int material)
{
    MaterialTravado r;
    if (material <= 0)
        return r;
    auto q = repeticao::abrirComTrava(
        tr, QStringLiteral("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"),
        [&](db::Query& p) {
            p.setInt(QStringLiteral("EMPRESA"), empresa);
            p.setInt(QStringLiteral("CADASTRO"), material);
        },
        QStringLiteral("PRODUTO %1").arg(material));
    if (q->isEmpty())
        return r;
    r.existeCadastroRequisicao = true;
    r.saldo = q->field(QStringLiteral("SALDO")).asDouble();
    return r;
}

} // namespace

QList<ColunaRequisicao> LayoutGradeRequisicao(const OpcoesGradeRequisicao& o)
{
    const int pares = int(o.centroCusto) + int(o.planoContas) + int(o.funcionario) + int(o.equipamento);
    int descricao = pares == 0 ? (o.referencia ? 677 : 712) : pares == 1 ? (o.referencia ? 400 : 435) : 300;
    if (o.ordemProducao && pares <= 1)
        descricao -= LarguraColunaOrdemProducao + 1;
    QList<ColunaRequisicao> c;
    if (o.referencia)
        c.append({QStringLiteral("REFERENCIA"), QStringLiteral("Referência"), 90});
    else
        c.append({QStringLiteral("MATERIA_PRIMA"), QStringLiteral("Código"), 55});
    c.append({QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Material"), descricao});
    c.append({QStringLiteral("UNIDADE_CONSUMO"), QStringLiteral("UN"), 30});
    c.append({QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 75});
    if (o.preco)
        c.append({QStringLiteral("PRECO"), QStringLiteral("Preço"), 70});
    if (o.centroCusto) {
        c.append({QStringLiteral("CENTRO_CUSTO"), QStringLiteral("Centro Custo"), 70});
        c.append({QStringLiteral("DESCRICAO_CENTRO"), QStringLiteral("Descrição do Centro de Custo"), 150});
    }
    if (o.planoContas) {
        c.append({QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano Contas"), 95});
        c.append({QStringLiteral("DESCRICAO_PLANO_CONTAS"), QStringLiteral("Descrição do Plano de Contas"), 150});
    }
    if (o.funcionario) {
        c.append({QStringLiteral("FUNCIONARIO"), QStringLiteral("Funcionário"), 70});
        c.append({QStringLiteral("NOME_FUNCIONARIO"), QStringLiteral("Nome do Funcionário"), 150});
    }
    if (o.equipamento) {
        c.append({QStringLiteral("EQUIPAMENTO"), QStringLiteral("Equipamento"), 75});
        c.append({QStringLiteral("DESCRICAO_EQUIPAMENTO"), QStringLiteral("Descrição do Equipamento"), 150});
    }
    if (o.ordemProducao)
        c.append({QStringLiteral("NUMERO_ORDEM_PRODUCAO"), QStringLiteral("Ordem Produção"), LarguraColunaOrdemProducao});
    return c;
}

DadosMaterialRequisicao LerDadosMaterialRequisicao(db::Transaction& tr, int empresa, int material)
{
    DadosMaterialRequisicao r;
    db::Query q(tr, QStringLiteral("SELECT P.COMPRA_CUSTO_MEDIO, P.COMPRA_ULTIMO_CUSTO, P.PRECO_CUSTO, P.PLANO_CONTAS, "
                                   "PC.DESCRICAO FROM PRODUTO P LEFT JOIN PLANO_CONTAS PC ON PC.EMPRESA = P.EMPRESA AND "
                                   "PC.CADASTRO = P.PLANO_CONTAS WHERE P.EMPRESA = :EMPRESA AND P.CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), material);
    q.open();
    if (q.isEmpty())
        return r;
    for (const char* c : {"COMPRA_CUSTO_MEDIO", "COMPRA_ULTIMO_CUSTO", "PRECO_CUSTO"}) {
        const double v = q.field(QString::fromLatin1(c)).asDouble();
        if (v > 0 || QLatin1String(c) == QLatin1String("PRECO_CUSTO")) {
            r.ultimoCusto = os::roundHalfAway(v, 3);
            break;
        }
    }
    if (!q.field(QStringLiteral("DESCRICAO")).isNull()) {
        r.planoContas = q.field(QStringLiteral("PLANO_CONTAS")).asString().trimmed();
        r.descricaoPlanoContas = q.field(QStringLiteral("DESCRICAO")).asString().trimmed();
    }
    return r;
}

QString ConferirItemRequisicao(const ConferenciaItemRequisicao& c)
{
    for (const RegraConferencia& r : regrasConferencia)
        if (r.recusa(c))
            return r.mensagem(c);
    return {};
}

QString StatusOrdemProducaoRequisicao(double quantidade, double produzida, double totalLinhas, double baixadoLinhas)
{
    // An order without a quantity to produce is never finished by its production.
    if (os::roundHalfAway(quantidade, 4) > 0 && os::roundHalfAway(produzida, 4) >= os::roundHalfAway(quantidade, 4))
        return QStringLiteral("Finalizada");
    if (os::roundHalfAway(baixadoLinhas, 4) >= os::roundHalfAway(totalLinhas, 4))
        return QStringLiteral("Baixada");
    return QStringLiteral("Pendente");
}

DeclaracaoMovimento DeclaracaoRequisicao()
{
    DeclaracaoMovimento d;
    d.tabela = QStringLiteral("REQUISICAO_MATERIAL");
    d.tabelaItens = QStringLiteral("IT_REQUISICAO_MATERIAL");
    d.colunasItens = {QStringLiteral("MATERIA_PRIMA"),   QStringLiteral("REFERENCIA"),
                      QStringLiteral("DESCRICAO"),       QStringLiteral("QUANTIDADE"),
                      QStringLiteral("PRECO"),           QStringLiteral("ULTIMO_CUSTO"),
                      QStringLiteral("TOTAL_ULTIMO_CUSTO"), QStringLiteral("CENTRO_CUSTO"),
                      QStringLiteral("PLANO_CONTAS"),    QStringLiteral("FUNCIONARIO"),
                      QStringLiteral("EQUIPAMENTO"),     QStringLiteral("NUMERO_ORDEM_PRODUCAO"),
                      QStringLiteral("DETALHAMENTO")};
    d.colunasLast = {QStringLiteral("MATERIA_PRIMA"), QStringLiteral("QUANTIDADE"),
                     QStringLiteral("NUMERO_ORDEM_PRODUCAO")};
    d.selectItens = QStringLiteral(
        "SELECT I.EMPRESA, I.NUMERO, I.SEQ, I.MATERIA_PRIMA, I.REFERENCIA, I.DESCRICAO, I.QUANTIDADE, I.PRECO, "
        "I.ULTIMO_CUSTO, I.TOTAL_ULTIMO_CUSTO, I.CENTRO_CUSTO, I.PLANO_CONTAS, I.FUNCIONARIO, I.EQUIPAMENTO, "
        "I.NUMERO_ORDEM_PRODUCAO, I.DETALHAMENTO, MP.UNIDADE UNIDADE_CONSUMO, C.DESCRICAO DESCRICAO_CENTRO, "
        "PC.DESCRICAO DESCRICAO_PLANO_CONTAS, F.NOME NOME_FUNCIONARIO, EQ.DESCRICAO DESCRICAO_EQUIPAMENTO, "
        "I.MATERIA_PRIMA LAST_MATERIA_PRIMA, I.QUANTIDADE LAST_QUANTIDADE, "
        "I.NUMERO_ORDEM_PRODUCAO LAST_NUMERO_ORDEM_PRODUCAO FROM IT_REQUISICAO_MATERIAL I "
        "LEFT JOIN PRODUTO MP ON MP.EMPRESA = I.EMPRESA AND MP.CADASTRO = I.MATERIA_PRIMA "
        "LEFT JOIN CENTRO_CUSTO C ON C.EMPRESA = I.EMPRESA AND C.CADASTRO = I.CENTRO_CUSTO "
        "LEFT JOIN PLANO_CONTAS PC ON PC.EMPRESA = I.EMPRESA AND PC.CADASTRO = I.PLANO_CONTAS "
        "LEFT JOIN FUNCIONARIO F ON F.EMPRESA = I.EMPRESA AND F.CADASTRO = I.FUNCIONARIO "
        "LEFT JOIN EQUIPAMENTO EQ ON EQ.EMPRESA = I.EMPRESA AND EQ.CADASTRO = I.EQUIPAMENTO "
        "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.EMPRESA, MP.DESCRICAO, I.SEQ");
    d.colunaCodigo = QStringLiteral("MATERIA_PRIMA");
    d.colunaQuantidade = QStringLiteral("QUANTIDADE");
    d.perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Item da Requisição ?");
    d.prefixoReferenciaLog = QStringLiteral("Nr. Requisição ");
    return d;
}

RegrasItemMovimento RegrasRequisicao(const ParametrosRequisicao& p, AvisosRequisicao avisos)
{
    if (!avisos)
        avisos = std::make_shared<QStringList>();
    RegrasItemMovimento r;
    // A row without a material of the register is not kept.
    r.remover = [](db::Transaction& tr, const ItemMovimento& item) -> std::optional<QString> {
        if (!existeCadastroRequisicao(tr, "PRODUTO", item.empresa, item.valor(QStringLiteral("MATERIA_PRIMA"))))
            return QString();
        return std::nullopt;
    };
    r.conferir = [p](db::Transaction& tr, ItemMovimento& item) -> QString {
        const int material = item.inteiroDe(QStringLiteral("MATERIA_PRIMA"));
        const MaterialTravado m = travarMaterial(tr, item.empresa, material);
        ConferenciaItemRequisicao c;
        c.quantidade = item.numeroDe(QStringLiteral("QUANTIDADE"));
        c.exigeCentroCusto = p.centroCusto;
        c.centroCustoExiste = p.centroCusto && existeCadastroRequisicao(tr, "CENTRO_CUSTO", item.empresa, item.valor(QStringLiteral("CENTRO_CUSTO")));
        c.exigePlanoContas = p.planoContas;
        c.planoContasExiste =
            p.planoContas && existeCadastroRequisicao(tr, "PLANO_CONTAS", item.empresa, item.valor(QStringLiteral("PLANO_CONTAS")), true);
        c.exigeFuncionario = p.funcionario;
        c.funcionarioExiste = p.funcionario && existeCadastroRequisicao(tr, "FUNCIONARIO", item.empresa, item.valor(QStringLiteral("FUNCIONARIO")));
        c.verificaSaldo = p.verificaSaldo;
        c.saldo = m.saldo;
        c.quantidadeAnterior = item.novo ? 0.0 : item.anterior(QStringLiteral("QUANTIDADE"));
        c.mesmoMaterial = !item.novo && item.inteiroAnterior(QStringLiteral("MATERIA_PRIMA")) == material;
        c.descricao = item.textoDe(QStringLiteral("DESCRICAO"));
        const QString recusa = ConferirItemRequisicao(c);
        if (!recusa.isEmpty())
            return recusa;
        const double quantidade = os::roundHalfAway(c.quantidade, 3);
        item.valores[QStringLiteral("QUANTIDADE")] = quantidade;
        item.valores[QStringLiteral("TOTAL_ULTIMO_CUSTO")] =
            os::roundHalfAway(item.numeroDe(QStringLiteral("ULTIMO_CUSTO")) * quantidade, 3);
        item.valores[QStringLiteral("DETALHAMENTO")] =
            MaiusculasComAcentos(item.textoDe(QStringLiteral("DETALHAMENTO"))).left(240);
        // A stored item keeps the order it wrote off.
        if (!item.novo)
            item.valores[QStringLiteral("NUMERO_ORDEM_PRODUCAO")] = item.last.value(QStringLiteral("NUMERO_ORDEM_PRODUCAO"));
        return {};
    };
    r.lancar = [p](db::Transaction& tr, const ItemMovimento& item) {
        LancarSaidaEstoque(tr, item.inteiroDe(QStringLiteral("MATERIA_PRIMA")),
                           item.novo ? 0 : item.inteiroAnterior(QStringLiteral("MATERIA_PRIMA")), HistoricoRequisicao,
                           item.numeroDe(QStringLiteral("QUANTIDADE")),
                           item.novo ? 0.0 : item.anterior(QStringLiteral("QUANTIDADE")), agoraRequisicao(p.agora));
    };
    r.aposEscrever = [avisos](db::Transaction& tr, const ItemMovimento& item) {
        // A repeated attempt tells only its own notices.
        avisos->clear();
        acompanharOrdem(tr, item, *avisos);
    };
    r.estornar = [p, avisos](db::Transaction& tr, const ItemMovimento& guardado) {
        const int material = guardado.inteiroAnterior(QStringLiteral("MATERIA_PRIMA"));
        const double quantidade = guardado.anterior(QStringLiteral("QUANTIDADE"));
        if (material > 0 && quantidade > 0)
            EstornarSaidaEstoque(tr, material, HistoricoRequisicao, quantidade, agoraRequisicao(p.agora));
        devolverTudo(tr, guardado, *avisos);
    };
    return r;
}

ParametrosRequisicao ParametrosRequisicaoAtual()
{
    ParametrosRequisicao p;
    p.centroCusto = ParametroAtivo(QStringLiteral("USA_CENTRO_CUSTO_REQUISICAO"));
    p.planoContas = ParametroAtivo(QStringLiteral("USA_PLANO_CONTAS_REQUISICAO"));
    p.funcionario = ParametroAtivo(QStringLiteral("USA_FUNCIONARIO_REQUISICAO"));
    p.verificaSaldo = ParametroAtivo(QStringLiteral("VERIFICA_SALDO_MATERIAL_REQUIS"));
    return p;
}

ResultadoItemMovimento GravarItemRequisicao(db::Transaction& tr, ItemMovimento& item, const ParametrosRequisicao& p,
                                            AvisosRequisicao avisos)
{
    return GravarItemMovimento(tr, DeclaracaoRequisicao(), item, RegrasRequisicao(p, std::move(avisos)));
}

ResultadoItemMovimento ExcluirItemRequisicao(db::Transaction& tr, const ItemMovimento& item,
                                             const ParametrosRequisicao& p, AvisosRequisicao avisos)
{
    return ExcluirItemMovimento(tr, DeclaracaoRequisicao(), item, RegrasRequisicao(p, std::move(avisos)));
}
