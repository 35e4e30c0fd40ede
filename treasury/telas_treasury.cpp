/*
 * Fills the form opener's registry for the treasury: each screen class is tied to a string equal
 * to its class name, so a screen can be opened by name from code that does not include its header.
 * One function does it in a single straight run, first the module's database upgrade step and then
 * the screens. It keeps no state of its own; what it registers lives in the registries it calls
 * into. It has to run before a treasury screen is opened by name, and the tests' fixture calls it
 * both before and after a test.
 */
#include "treasury/telas_treasury.h"
#include "treasury/atualizacao_tesouraria.h"

#include "frames/formularios.h"
#include "treasury/ucad_banco.h"
#include "treasury/ucad_centro_custo.h"
#include "treasury/ucad_conta_corrente.h"
#include "treasury/ucad_descricao_receita_despesa.h"
#include "treasury/ucad_forma_pagamento.h"
#include "treasury/ucad_instrucao_cobranca.h"
#include "treasury/ucad_plano_contas.h"
#include "treasury/ucad_situacao_titulo.h"
#include "treasury/ucons_banco.h"
#include "treasury/ucons_centro_custo.h"
#include "treasury/ucons_conta_corrente.h"
#include "treasury/ucons_deposito.h"
#include "treasury/ucons_descricao_receita_despesa.h"
#include "treasury/ucons_extrato_bancario.h"
#include "treasury/ucons_extrato_bancario_cheque_nao_compensado.h"
#include "treasury/ucons_extrato_bancario_cheque_recebido.h"
#include "treasury/ucons_extrato_bancario_deposito_vinculado.h"
#include "treasury/ucons_extrato_bancario_programacao_pagamento_contas_pagar.h"
#include "treasury/ucons_forma_pagamento.h"
#include "treasury/ucons_instrucao_cobranca.h"
#include "treasury/ucons_plano_contas.h"
#include "treasury/ucons_situacao_titulo.h"
#include "treasury/umov_acerto_centro_custo.h"
#include "treasury/umov_acerto_plano_contas_contas_centro_custo.h"
#include "treasury/umov_acerto_plano_contas_contas_pagar.h"
#include "treasury/umov_deposito.h"
#include "treasury/urel_mapa_deposito.h"
#include "treasury/umov_extrato_bancario_acerto_saldo.h"
#include "treasury/umov_extrato_bancario_transferencia.h"
#include "treasury/ucons_cheque_recebido.h"
#include "treasury/umov_extrato_bancario_retirada.h"
#include "treasury/umov_cheque_recebido.h"
#include "treasury/umov_cheque_recebido_deposito.h"
#include "treasury/ucons_historico_cheque_recebido.h"
#include "treasury/umov_cheque_recebido_devolucao.h"
#include "treasury/umov_cheque_recebido_liberacao_deposito.h"
#include "treasury/ucons_cheque_emitido.h"
#include "treasury/ucons_cheque_emitido_impressao_pendente.h"
#include "treasury/umov_cheque_emitido.h"
#include "treasury/umov_cheque_emitido_baixa.h"
#include "treasury/umov_cheque_recebido_devolucao_cheque_repassado.h"
#include "treasury/umov_cheque_recebido_estorno_repassado.h"
#include "treasury/umov_cheque_recebido_transferencia.h"

void RegistrarTelasTreasury()
{
    // Sits here so that one call sets up the whole module; the upgrade test calls it alone,
    // without the screens. It is repeated whenever the screens are registered again.
    RegistrarAtualizacaoTreasury();
    // The template argument picks the class at compile time, while the string is the key looked up
    // at run time. The compiler does not compare the two: with Tfrmcad_banco as the argument and
    // "Tfrmcons_banco" left in the string, the code would still build and the key would open the
    // other screen. Rename both together.
    RegistrarFormulario<Tfrmcons_banco>(QStringLiteral("Tfrmcons_banco"));
    RegistrarFormulario<Tfrmcons_plano_contas>(QStringLiteral("Tfrmcons_plano_contas"));
    RegistrarFormulario<Tfrmcons_centro_custo>(QStringLiteral("Tfrmcons_centro_custo"));
    RegistrarFormulario<Tfrmcons_forma_pagamento>(QStringLiteral("Tfrmcons_forma_pagamento"));
    RegistrarFormulario<Tfrmcons_situacao_titulo>(QStringLiteral("Tfrmcons_situacao_titulo"));
    RegistrarFormulario<Tfrmcons_instrucao_cobranca>(QStringLiteral("Tfrmcons_instrucao_cobranca"));
    RegistrarFormulario<Tfrmcons_descricao_receita_despesa>(QStringLiteral("Tfrmcons_descricao_receita_despesa"));

    RegistrarFormulario<Tfrmcons_conta_corrente>(QStringLiteral("Tfrmcons_conta_corrente"));

    // These keys differ from the ones above only by cad in place of cons. A line copied from there
    // with its old string would take over the earlier key, since a later registration of a name
    // replaces the former one, and the new class would be left without a key.
    RegistrarFormulario<Tfrmcad_banco>(QStringLiteral("Tfrmcad_banco"));
    RegistrarFormulario<Tfrmcad_conta_corrente>(QStringLiteral("Tfrmcad_conta_corrente"));
    RegistrarFormulario<Tfrmcad_situacao_titulo>(QStringLiteral("Tfrmcad_situacao_titulo"));
    RegistrarFormulario<Tfrmcad_instrucao_cobranca>(QStringLiteral("Tfrmcad_instrucao_cobranca"));
    RegistrarFormulario<Tfrmcad_descricao_receita_despesa>(QStringLiteral("Tfrmcad_descricao_receita_despesa"));
    RegistrarFormulario<Tfrmcad_forma_pagamento>(QStringLiteral("Tfrmcad_forma_pagamento"));
    RegistrarFormulario<Tfrmcad_plano_contas>(QStringLiteral("Tfrmcad_plano_contas"));
    RegistrarFormulario<Tfrmcad_centro_custo>(QStringLiteral("Tfrmcad_centro_custo"));

    RegistrarFormulario<Tfrmmov_acerto_plano_contas_contas_pagar>(
        QStringLiteral("Tfrmmov_acerto_plano_contas_contas_pagar"));
    RegistrarFormulario<Tfrmcons_extrato_bancario>(QStringLiteral("Tfrmcons_extrato_bancario"));
    RegistrarFormulario<Tfrmcons_extrato_bancario_cheque_recebido>(
        QStringLiteral("Tfrmcons_extrato_bancario_cheque_recebido"));
    RegistrarFormulario<Tfrmcons_extrato_bancario_deposito_vinculado>(
        QStringLiteral("Tfrmcons_extrato_bancario_deposito_vinculado"));
    RegistrarFormulario<Tfrmcons_extrato_bancario_cheque_nao_compensado>(
        QStringLiteral("Tfrmcons_extrato_bancario_cheque_nao_compensado"));
    RegistrarFormulario<Tfrmcons_extrato_bancario_programacao_pagamento_contas_pagar>(
        QStringLiteral("Tfrmcons_extrato_bancario_programacao_pagamento_contas_pagar"));
    RegistrarFormulario<Tfrmmov_extrato_bancario_acerto_saldo>(
        QStringLiteral("Tfrmmov_extrato_bancario_acerto_saldo"));
    RegistrarFormulario<Tfrmmov_extrato_bancario_transferencia>(
        QStringLiteral("Tfrmmov_extrato_bancario_transferencia"));
    RegistrarFormulario<Tfrmmov_deposito>(QStringLiteral("Tfrmmov_deposito"));
    RegistrarFormulario<Tfrmcons_deposito>(QStringLiteral("Tfrmcons_deposito"));
    RegistrarFormulario<Tfrmrel_mapa_deposito>(QStringLiteral("Tfrmrel_mapa_deposito"));
    RegistrarFormulario<Tfrmmov_acerto_centro_custo>(QStringLiteral("Tfrmmov_acerto_centro_custo"));
    // The doubled contas_contas belongs to the class name and so to the key; shortening it in the
    // string alone would make a lookup by class name fail.
    RegistrarFormulario<Tfrmmov_acerto_plano_contas_contas_centro_custo>(
        QStringLiteral("Tfrmmov_acerto_plano_contas_contas_centro_custo"));
    RegistrarFormulario<Tfrmcons_cheque_recebido>(QStringLiteral("Tfrmcons_cheque_recebido"));
    RegistrarFormulario<Tfrmmov_extrato_bancario_retirada>(QStringLiteral("Tfrmmov_extrato_bancario_retirada"));
    RegistrarFormulario<Tfrmmov_cheque_recebido>(QStringLiteral("Tfrmmov_cheque_recebido"));
    RegistrarFormulario<Tfrmmov_cheque_recebido_deposito>(QStringLiteral("Tfrmmov_cheque_recebido_deposito"));
    RegistrarFormulario<Tfrmmov_cheque_recebido_liberacao_deposito>(
        QStringLiteral("Tfrmmov_cheque_recebido_liberacao_deposito"));
    RegistrarFormulario<Tfrmmov_cheque_recebido_devolucao>(QStringLiteral("Tfrmmov_cheque_recebido_devolucao"));
    RegistrarFormulario<Tfrmcons_historico_cheque_recebido>(QStringLiteral("Tfrmcons_historico_cheque_recebido"));
    // No header of this name is included above, so the class arrives through one of the other
    // headers. Check this line before removing an include.
    RegistrarFormulario<Tfrmcons_historico_cliente_cheque_recebido>(
        QStringLiteral("Tfrmcons_historico_cliente_cheque_recebido"));
    // The keys are all different, so the order of the calls carries no meaning and a new screen
    // can go anywhere in the list.
    RegistrarFormulario<Tfrmmov_cheque_emitido_baixa>(QStringLiteral("Tfrmmov_cheque_emitido_baixa"));
    RegistrarFormulario<Tfrmmov_cheque_emitido>(QStringLiteral("Tfrmmov_cheque_emitido"));
    RegistrarFormulario<Tfrmcons_cheque_emitido>(QStringLiteral("Tfrmcons_cheque_emitido"));
    RegistrarFormulario<Tfrmcons_cheque_emitido_impressao_pendente>(
        QStringLiteral("Tfrmcons_cheque_emitido_impressao_pendente"));
    RegistrarFormulario<Tfrmmov_cheque_recebido_estorno_repassado>(
        QStringLiteral("Tfrmmov_cheque_recebido_estorno_repassado"));
    RegistrarFormulario<Tfrmmov_cheque_recebido_devolucao_cheque_repassado>(
        QStringLiteral("Tfrmmov_cheque_recebido_devolucao_cheque_repassado"));
    RegistrarFormulario<Tfrmmov_cheque_recebido_transferencia>(QStringLiteral("Tfrmmov_cheque_recebido_transferencia"));
}
