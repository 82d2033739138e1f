// SPDX-License-Identifier: GPL-3.0-or-later
// The Menu Manager: the menu bar, menus and their items.
//
// Menus are loaded from the application's resources by ID. The menu list
// holds the bar's menus and, separately, submenus (inserted with -1), which
// are reached only through an item that names them. Item numbers are
// 1-based; a call on a missing menu or item does nothing.
#pragma once

#include "MacTypes.h"

struct OpaqueMenuRef;
using MenuRef = OpaqueMenuRef*;
using MenuHandle = MenuRef;
using MenuID = SInt16;
using MenuItemIndex = UInt16;
using MenuBarHandle = Handle;
using CharParameter = SInt16;

enum : SInt16 {
  hierMenu = -1,  // InsertMenu position for a submenu
  kInsertHierarchicalMenu = -1,
};

// Mark characters (GetItemMark / SetItemMark).
enum : CharParameter {
  noMark = 0,
  checkMark = 0x12,
};

// The menu list of menu bar resource `menuBarID` (its menus are loaded), as a
// handle the caller disposes; null when the resource is missing.
MenuBarHandle GetNewMBar(SInt16 menuBarID);
// Makes the list current: its menus become the bar, in order. Submenus already
// inserted stay. A null handle is ignored.
void SetMenuBar(MenuBarHandle menuList);
// Shows the bar as it is now.
void DrawMenuBar();
// The menu of resource `resourceID`, loaded once and then the same menu on
// every call; null when there is no such resource.
MenuRef GetMenu(SInt16 resourceID);
// Adds `menu` to the bar before the menu `beforeID` (0 or an absent ID: at
// the end), or to the submenus with -1. A menu already installed stays where
// it is.
void InsertMenu(MenuRef menu, MenuID beforeID);
// Takes the menu out of the menu list (it stays loaded).
void DeleteMenu(MenuID menuID);
// The installed menu (bar or submenu) with this ID, or null.
MenuRef GetMenuHandle(MenuID menuID);
MenuID GetMenuID(MenuRef menu);

// Appends items described by `data`: items are separated by ';'; in each,
// '(' disables it, '/c' gives the Command-key equivalent c, '!c' the mark c,
// '<s' and '^n' are taken and ignored, and "-" alone is a separator line.
void AppendMenu(MenuRef menu, ConstStr255Param data);
UInt16 CountMenuItems(MenuRef menu);
// Removes item `item`; the items after it move up one. Nothing for a null
// menu or an item out of range.
void DeleteMenuItem(MenuRef menu, MenuItemIndex item);
// Sets an item's text literally: no character is a metacharacter. Invalid
// UTF-8 is shown with replacement characters.
void SetMenuItemText(MenuRef menu, MenuItemIndex item, ConstStr255Param itemString);
// The item's text, cut to 255 bytes; empty for a missing item.
void GetMenuItemText(MenuRef menu, MenuItemIndex item, Str255 itemString);
// Item 0 enables or disables the whole menu.
void EnableMenuItem(MenuRef menu, MenuItemIndex item);
void DisableMenuItem(MenuRef menu, MenuItemIndex item);
Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex item);
// Puts the check mark on the item or removes it.
void CheckMenuItem(MenuRef menu, short item, Boolean checked);
void SetItemMark(MenuRef menu, short item, CharParameter markChar);
void GetItemMark(MenuRef menu, short item, CharParameter* markChar);
// The item's Command-key equivalent (0 for none).
void SetItemCmd(MenuRef menu, short item, CharParameter cmdChar);
void GetItemCmd(MenuRef menu, short item, CharParameter* cmdChar);

// Tracks the menus from a press at `startPt` on the bar (nested). Returns
// (menu ID << 16) | item of the choice, an item of a submenu too, with the
// chosen menu's bar title left highlighted; 0 when nothing was chosen.
long MenuSelect(Point startPt);
// The enabled item, in a bar menu or in a submenu, whose Command-key
// equivalent is `ch` (letters in either case): (menu ID << 16) | item, with
// its bar title left highlighted; 0 when none.
long MenuKey(CharParameter ch);
// Highlights the bar title of menu `menuID` (of the bar menu a submenu hangs
// from); 0 removes the highlight.
void HiliteMenu(MenuID menuID);
