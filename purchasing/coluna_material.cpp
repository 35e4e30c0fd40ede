/*
 * Gives a grid column two actions, a material lookup and the material registration form, and
 * builds the request that such a lookup takes.
 */
#include "purchasing/coluna_material.h"

#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "frames/protocolo_pesquisa.h"
#include "services/globais.h"

void ColunaMaterialCompra(GradeDetalhe& grade, QWidget& tela, const QString& formulario, const PedidoPesquisa& pedido,
                          std::function<void(int codigo)> aplicar, const QString& coluna)
{
    // The callbacks may run after this call has returned, so they hold copies of the request and
    // texts but a bare pointer to the screen, which must still exist then.
    QWidget* t = &tela;
    grade.colunaCodigo(
        coluna,
        [t, pedido, aplicar] {
            RespostaPesquisa r = PesquisarDaTela(t->windowTitle(), pedido, QStringLiteral("Tfrmcons_materia_prima"));
            if (r.escolheu())
                aplicar(r.codigo);
            return QString();
        },
        [t, formulario] {
            {
                // The inner block destroys the guard before TelaAtual is assigned, so its
                // restoring cannot overwrite the screen code set below.
                RestaurarTelaAtiva restaurar{t->windowTitle()};
                AbrirFormulario(QStringLiteral("Tfrmcad_materia_prima"), nullptr, true);
            }
            TelaAtual = CodigoTelaSistema(formulario);
            return QString();
        });
}

PedidoPesquisa PedidoPesquisaMaterialCompra()
{
    PedidoPesquisa p;
    p.modo = QStringLiteral("n");
    p.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
    p.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
    p.filtro.tipo = QStringLiteral("Material");
    return p;
}
