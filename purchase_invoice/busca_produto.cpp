#include "purchase_invoice/busca_produto.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/parsis.h"
#include "services/repeticao.h"

namespace busca_produto_detalhe {

bool SomenteDigitos(const QString& t)
{
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace busca_produto_detalhe

using namespace busca_produto_detalhe;

bool CodigoProdutoValido(const QString& texto) { return SomenteDigitos(texto) && texto.size() <= 11; }

std::vector<LinhaBuscaProduto> ExecutarBuscaProduto(const db::Database& banco, const ParametrosBuscaProduto& p)
{
    std::vector<LinhaBuscaProduto> r;
    // A code beyond an integer names no product.
    if (p.produto > 2147483647 || p.produto < 0)
        return r;
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, CFOP_ENTRADA, UNIDADE, REFERENCIA, CODIGO_BARRA, "
                                   "CLASSIFICACAO_FISCAL, FATOR_CONVERSAO, ESTOQUE, INATIVO, "
                                   "QUANTIDADE_PRODUTOS_DIFERENTES FROM PRO_BUSCA_PRODUTO(:VEMPRESA, :VPRODUTO, "
                                   ":VREFERENCIA, :VCODIGO_BARRA, :VCODIGO_BARRA_2, :VFORNECEDOR, "
                                   ":VCODIGO_PRODUTO_FORNECEDOR, :VDESCRICAO_PRODUTO_FORNECEDOR)"));
    q.setInt(QStringLiteral("VEMPRESA"), p.empresa);
    q.setInt(QStringLiteral("VPRODUTO"), static_cast<int>(p.produto));
    q.setString(QStringLiteral("VREFERENCIA"), p.referencia.left(50));
    q.setString(QStringLiteral("VCODIGO_BARRA"), p.codigoBarra.left(50));
    q.setString(QStringLiteral("VCODIGO_BARRA_2"), p.codigoBarra2.left(50));
    q.setInt(QStringLiteral("VFORNECEDOR"), p.fornecedor);
    q.setString(QStringLiteral("VCODIGO_PRODUTO_FORNECEDOR"), p.codigoProdutoFornecedor.left(60));
    q.setString(QStringLiteral("VDESCRICAO_PRODUTO_FORNECEDOR"), p.descricaoProdutoFornecedor.left(120));
    for (q.open(); !q.eof(); q.next()) {
        LinhaBuscaProduto l;
        l.cadastro = q.field(QStringLiteral("CADASTRO")).asInt();
        l.descricao = q.field(QStringLiteral("DESCRICAO")).asString();
        l.cfopEntrada = q.field(QStringLiteral("CFOP_ENTRADA")).asString();
        l.unidade = q.field(QStringLiteral("UNIDADE")).asString();
        l.referencia = q.field(QStringLiteral("REFERENCIA")).asString();
        l.codigoBarra = q.field(QStringLiteral("CODIGO_BARRA")).asString();
        l.classificacaoFiscal = q.field(QStringLiteral("CLASSIFICACAO_FISCAL")).asString();
        l.fatorConversao = q.field(QStringLiteral("FATOR_CONVERSAO")).asDouble();
        l.estoque = q.field(QStringLiteral("ESTOQUE")).asDouble();
        l.inativo = q.field(QStringLiteral("INATIVO")).asString() == QLatin1String("2");
        l.produtosDiferentes = q.field(QStringLiteral("QUANTIDADE_PRODUTOS_DIFERENTES")).asInt();
        r.push_back(l);
    }
    q.close();
    tr.commit();
    return r;
}

OpcoesBuscaProduto OpcoesBuscaProduto::daEmpresaAtual()
{
    const Parsis& p = ParsisEmpresaAtual();
    OpcoesBuscaProduto o;
    o.verificaCodigoBarrasTributavel = p.VERIFICA_CODIGO_BARRAS_TRIB();
    o.pesquisaGradeDescricao = p.PESQUISA_GRADE_DESCRICAO();
    o.gravaEspelhoXml = p.GRAVA_ESPELHO_XML_COMPRA();
    return o;
}

BuscaProduto::BuscaProduto(db::Database banco, int empresa, OpcoesBuscaProduto opcoes)
    : banco_(std::move(banco)), empresa_(empresa), opcoes_(opcoes)
{
}

const LinhaBuscaProduto* BuscaProduto::linhaAtual() const
{
    return atual_ >= 0 && atual_ < static_cast<int>(linhas_.size()) ? &linhas_[static_cast<size_t>(atual_)] : nullptr;
}

void BuscaProduto::selecionarLinha(const LinhaBuscaProduto& l)
{
    produtoSelecionado.limpar();
    produtoSelecionado.codigo = QString::number(l.cadastro);
    produtoSelecionado.codigoBarra = l.codigoBarra;
    produtoSelecionado.referencia = l.referencia;
    produtoSelecionado.descricao = l.descricao;
    produtoSelecionado.unidade = l.unidade;
    produtoSelecionado.classificacaoFiscal = l.classificacaoFiscal;
    produtoSelecionado.cfopEntrada = l.cfopEntrada;
    produtoSelecionado.inativo = l.inativo;
}

void BuscaProduto::preparar()
{
    linhas_.clear();
    atual_ = -1;
    parametros_ = {};
    parametros_.empresa = empresa_;
    produtoSelecionado.limpar();
}

void BuscaProduto::executar()
{
    linhas_ = ExecutarBuscaProduto(banco_, parametros_);
    atual_ = linhas_.empty() ? -1 : 0;
}

bool BuscaProduto::abrir(bool confirmar)
{
    executar();
    bool achou = false;
    if (linhas_.size() > 1 || (confirmar && !linhas_.empty())) {
        if (!opcoes_.gravaEspelhoXml && escolher) {
            const std::optional<int> escolhido = escolher(*this);
            if (escolhido && *escolhido >= 0 && *escolhido < static_cast<int>(linhas_.size())) {
                atual_ = *escolhido;
                achou = true;
            }
        }
    } else {
        achou = !linhas_.empty() && linhas_.front().cadastro > 0;
    }
    if (achou)
        selecionarLinha(*linhaAtual());
    else
        produtoSelecionado.limpar();
    return achou;
}

bool BuscaProduto::porCodigo(const QString& texto)
{
    if (!CodigoProdutoValido(texto))
        return false;
    try {
        preparar();
        parametros_.produto = texto.toLongLong();
        return abrir(false);
    } catch (const std::exception&) {
        return false;
    }
}

bool BuscaProduto::porCodigoReferencia(const QString& texto)
{
    if (texto.isEmpty())
        return false;
    preparar();
    if (CodigoProdutoValido(texto))
        parametros_.produto = texto.toLongLong();
    parametros_.referencia = texto;
    return abrir(true);
}

bool BuscaProduto::porReferencia(const QString& texto)
{
    if (texto.isEmpty())
        return false;
    preparar();
    parametros_.referencia = texto;
    return abrir(false);
}

bool BuscaProduto::porCodigoBarra(const QString& texto)
{
    if (texto.isEmpty())
        return false;
    preparar();
    parametros_.codigoBarra = texto;
    return abrir(false);
}

bool BuscaProduto::porGtin(const QString& gtin, const QString& gtinTributavel)
{
    const QString semGtin = QStringLiteral("SEM GTIN");
    if (gtin.isEmpty() || gtinTributavel.isEmpty() || gtin == semGtin || gtinTributavel == semGtin)
        return false;
    preparar();
    parametros_.codigoBarra = gtin;
    parametros_.codigoBarra2 = gtinTributavel;
    executar();
    if ((linhas_.size() > 1 && linhas_.front().produtosDiferentes > 1) || (linhas_.size() == 1 && gtin != gtinTributavel)) {
        if (!corrigirDuplicados || !corrigirDuplicados(*this)) {
            produtoSelecionado.limpar();
            itemAtual = {};
            importacaoAbandonada = true;
            return false;
        }
    }
    int linha = -1;
    for (size_t i = 0; i < linhas_.size() && linha < 0; ++i)
        if (linhas_[i].codigoBarra.compare(gtin, Qt::CaseInsensitive) == 0)
            linha = static_cast<int>(i);
    if (linha < 0)
        return porCodigoBarra(gtin);
    atual_ = linha;
    selecionarLinha(linhas_[static_cast<size_t>(linha)]);
    return true;
}

void BuscaProduto::repetirComCodigosBarra(const QString& gtin, const QString& gtinTributavel)
{
    parametros_.codigoBarra = gtin;
    parametros_.codigoBarra2 = gtinTributavel;
    executar();
}

bool BuscaProduto::porFornecedor(int fornecedor, const QString& codigo, const QString& descricao)
{
    if (codigo.isEmpty())
        return false;
    preparar();
    parametros_.fornecedor = fornecedor;
    parametros_.codigoProdutoFornecedor = codigo;
    parametros_.descricaoProdutoFornecedor = opcoes_.pesquisaGradeDescricao ? descricao : QString();
    return abrir(false);
}

bool BuscaProduto::texto(const QString& texto)
{
    if (porCodigoBarra(texto))
        return true;
    if (porCodigoReferencia(texto))
        return true;
    return SomenteDigitos(texto) && porCodigo(texto);
}

bool BuscaProduto::itemXml()
{
    const ItemDocumentoXml& i = itemAtual.item;
    const bool porBarra = opcoes_.verificaCodigoBarrasTributavel ? porGtin(i.codigoBarra, i.codigoBarraTributavel)
                                                                : porCodigoBarra(i.codigoBarra);
    if (porBarra || importacaoAbandonada)
        return porBarra;
    if (porFornecedor(itemAtual.fornecedor, i.produto, i.descricao))
        return true;
    return porFornecedor(itemAtual.fornecedor, i.codigoBarra, i.descricao);
}

bool BuscaProduto::relacionarItemXml()
{
    importacaoAbandonada = false;
    const bool achou = itemXml();
    if (achou || importacaoAbandonada)
        return achou;
    // A product whose reference is the supplier's code is offered.
    porReferencia(itemAtual.item.produto);
    if (relacionar && relacionar(*this))
        return true;
    return opcoes_.gravaEspelhoXml;
}

void BuscaProduto::gravarRelacao(int produto, int fornecedor, const QString& codigoFornecedor,
                                 const QString& descricao)
{
    db::Transaction tr(banco_, db::readCommittedNoWait());
    repeticao::repetirComCommit(tr, QStringLiteral("PRODUTO_GRADE_FORNECEDOR"), [&] {
        db::Query m(tr, QStringLiteral("SELECT COALESCE(MAX(SEQ), 0) + 1 FROM PRODUTO_GRADE_FORNECEDOR "
                                       "WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO"));
        m.setInt(QStringLiteral("EMPRESA"), empresa_);
        m.setInt(QStringLiteral("PRODUTO"), produto);
        m.open();
        const int seq = m.field(0).asInt();
        m.close();
        db::Query i(tr, QStringLiteral("INSERT INTO PRODUTO_GRADE_FORNECEDOR (EMPRESA, PRODUTO, SEQ, FORNECEDOR, "
                                       "CODIGO_BARRA, DESCRICAO_FORNECEDOR) VALUES (:EMPRESA, :PRODUTO, :SEQ, "
                                       ":FORNECEDOR, :CODIGO, :DESCRICAO)"));
        i.setInt(QStringLiteral("EMPRESA"), empresa_);
        i.setInt(QStringLiteral("PRODUTO"), produto);
        i.setInt(QStringLiteral("SEQ"), seq);
        i.setInt(QStringLiteral("FORNECEDOR"), fornecedor);
        i.setString(QStringLiteral("CODIGO"), codigoFornecedor.left(60));
        i.setString(QStringLiteral("DESCRICAO"), descricao.left(120));
        i.execute();
    });
    porCodigo(QString::number(produto));
}
