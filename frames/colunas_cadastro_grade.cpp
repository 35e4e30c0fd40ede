#include "frames/colunas_cadastro_grade.h"

#include "frames/formularios.h"

std::function<QString()> CadastroDaColuna(const QString& classe, const QString& tituloTela)
{
    return [classe, tituloTela] {
        RestaurarTelaAtiva restaurar{tituloTela};
        AbrirFormulario(classe, nullptr, true);
        return QString();
    };
}

QString PesquisarColunaCadastro(const ColunaCadastroGrade& c, const QString& tituloTela)
{
    if (c.podeAlterar && !c.podeAlterar())
        return {};
    PedidoPesquisa pedido;
    pedido.indiceNome = c.cadastro.indiceNome;
    pedido.indiceAlternativo = c.cadastro.indiceAlternativo;
    pedido.modo = c.modo;
    pedido.filtro = c.filtro;
    RespostaPesquisa r;
    {
        RestaurarTelaAtiva restaurar{tituloTela};
        r = Pesquisar(pedido, [c] { AbrirFormulario(c.cadastro.classeConsulta, nullptr, true); });
    }
    if (c.cadastro.codigoTexto)
        return r.texto.trimmed();
    return r.escolheu() && r.codigo > 0 ? QString::number(r.codigo) : QString();
}

void ColunaCadastro(GradeDetalhe& grade, db::Transaction& tr, const ColunaCadastroGrade& coluna,
                    const QString& tituloTela)
{
    GradeDetalhe* g = &grade;
    const ColunaCadastroGrade c = coluna;
    grade.dados.setTextSetter(c.campo, [g, &tr, c](db::Field, const QString& t) -> QVariant {
        auto& d = g->dados;
        if (c.podeAlterar && !c.podeAlterar())
            return d.field(c.campo).value();
        // A code typed is held to the filter the column's lookup applies.
        if (c.cadastro.codigoTexto) {
            const QString codigo = t.trimmed().toUpper();
            const std::optional<QString> nome =
                codigo.isEmpty()     ? std::nullopt
                : c.filtro.vazio() ? BuscarCadastroTexto(tr, c.cadastro, codigo)
                                     : BuscarCadastroFiltrado(tr, c.cadastro, codigo, c.filtro);
            d.field(c.campoDescricao).setValue(nome ? QVariant(*nome) : QVariant());
            return nome ? QVariant(codigo) : QVariant();
        }
        const int codigo = (QStringLiteral("0") + t.trimmed()).toInt();
        std::optional<QString> nome;
        if (!c.filtro.vazio())
            nome = BuscarCadastroFiltrado(tr, c.cadastro, codigo, c.filtro);
        else if (const std::optional<LinhaCadastro> linha = BuscarCadastro(tr, c.cadastro, codigo))
            nome = linha->nome;
        d.field(c.campoDescricao).setValue(nome ? QVariant(*nome) : QVariant());
        return nome ? QVariant(codigo) : QVariant();
    });
    grade.colunaCodigo(
        c.campo, [c, tituloTela]() -> QString { return PesquisarColunaCadastro(c, tituloTela); },
        c.cadastro.classeCadastro.isEmpty() ? std::function<QString()>()
                                            : CadastroDaColuna(c.cadastro.classeCadastro, tituloTela));
}

void ColunaCentroCusto(GradeDetalhe& grade, db::Transaction& tr, const QString& tituloTela)
{
    ColunaCadastroGrade c;
    c.campo = QStringLiteral("CENTRO_CUSTO");
    c.campoDescricao = QStringLiteral("DESCRICAO_CENTRO");
    c.cadastro = cadastros::centroCusto();
    ColunaCadastro(grade, tr, c, tituloTela);
}
