#include "stock/campos_estoque.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/os/numbers.h"

namespace {

void definir(db::RecordSet& linha, const QString& campo, const QVariant& v)
{
    if (!campo.isEmpty() && linha.fieldIndex(campo) >= 0)
        linha.field(campo).setValue(v);
}

QString pesquisar(const QString& tituloTela, const QString& classe, const QString& tipo,
                  const QString& modo = QStringLiteral("n"), const QString& texto = QString())
{
    PedidoPesquisa pedido;
    pedido.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
    pedido.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
    pedido.modo = modo;
    pedido.texto = texto;
    pedido.filtro.tipo = tipo;
    RespostaPesquisa resposta = PesquisarDaTela(tituloTela, pedido, classe);
    if (!resposta.escolheu() || resposta.codigo <= 0)
        return {};
    EscolherItemPelaPesquisa(resposta.codigo);
    return QString::number(resposta.codigo);
}

} // namespace

void PreencherItemGrade(db::RecordSet& linha, const ItemIdentificado& item, const CamposItemGrade& c)
{
    if (item.encontrado && !item.aceito)
        MensagemAtencao(item.mensagem);
    const bool ok = item.aceito;
    definir(linha, c.produto, ok ? QVariant(item.produto) : QVariant());
    definir(linha, c.codigo, ok ? QVariant(item.codigo) : QVariant());
    definir(linha, c.descricao,
            ok ? QVariant(c.complementoNaDescricao ? item.complemento : item.descricao) : QVariant());
    definir(linha, c.unidade, ok ? QVariant(item.unidade) : QVariant());
    definir(linha, c.referencia, ok ? QVariant(item.referencia) : QVariant());
    definir(linha, c.preco, ok ? QVariant(os::roundHalfAway(item.precoVenda, 3)) : QVariant(0.0));
    definir(linha, c.ultimoCusto, ok ? QVariant(os::roundHalfAway(item.compraUltimoCusto, 3)) : QVariant(0.0));
}

QString PesquisarProdutoGrade(const QString& tituloTela, bool codigoBarra)
{
    const QString codigo = pesquisar(tituloTela, QStringLiteral("Tfrmcons_produto"), QStringLiteral("Produto"));
    if (codigo.isEmpty() || !codigoBarra)
        return codigo;
    return CodigoBarraSelecionado.trimmed();
}

QString PesquisarProdutoPelaDescricao(const QString& tituloTela, const QString& descricao)
{
    return pesquisar(tituloTela, QStringLiteral("Tfrmcons_produto"), QStringLiteral("Produto"), QStringLiteral("s"),
                     descricao);
}

QString PesquisarMaterialGrade(const QString& tituloTela)
{
    return pesquisar(tituloTela, QStringLiteral("Tfrmcons_materia_prima"), QStringLiteral("Material"));
}

QString PesquisarItemGrade(const QString& tituloTela)
{
    // No kind fixed: the lookup opens on materials and lists products too.
    return pesquisar(tituloTela, QStringLiteral("Tfrmcons_materia_prima"), QString());
}
