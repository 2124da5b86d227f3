#include "screens/HammerPanel.h"

#include "screens/KeyBoardListener.h"
#include "screens/UIManager.h"

bool HammerPanel::IsUseHammer = false;

void HammerPanel::ResetStatics() { IsUseHammer = false; }

void HammerPanel::OnCloned(const engine::CloneMap& m) {
    BasePanel::OnCloned(m);
    text = m.Remap(text);
}

void HammerPanel::OnEnable() {
    BasePanel::OnEnable();
    if (auto* ui = UIManager::selfInstance; ui && ui->kbl) ui->kbl->onBackKeyEvent.Add(this, &HammerPanel::OnBackKeyEvent);
    if (auto* t = text.Get()) oldText = t->text;
}

void HammerPanel::Update() {}

void HammerPanel::OnDisable() {
    if (auto* ui = UIManager::selfInstance; ui && ui->kbl) ui->kbl->onBackKeyEvent.Remove(this, &HammerPanel::OnBackKeyEvent);
    BasePanel::OnDisable();
}

void HammerPanel::OnBackKeyEvent() { OnClose(); }

void HammerPanel::OnClose() {
    auto* ui = UIManager::selfInstance;
    BasePanel* back = ui ? ui->prePanel.Get() : nullptr;
    NextPanel(back ? back->object() : nullptr);
}
